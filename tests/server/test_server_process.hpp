#pragma once
// A server as a child process: started with arguments, its port read from
// its first line of output ("port N", or the shipped server's "listening on
// ADDRESS port N" on standard error), killed by its PID.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace srv::test {

// Kernel limits for the process; 0 leaves one as it is.
struct process_limits {
    rlim_t max_files = 0;       // descriptors
    rlim_t max_file_bytes = 0;  // the size any file it writes may reach (a full disk, in effect)
};

class server_process {
public:
    explicit server_process(std::vector<std::string> args, std::string program = PP_TEST_SERVER,
                            process_limits limits = {}) {
        const bool listens_on_stderr = program != PP_TEST_SERVER;
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(out[1], STDOUT_FILENO);
            dup2(listens_on_stderr ? out[1] : null, STDERR_FILENO);
            // It starts as a service manager starts it: with nothing open
            // but its standard streams.
            close_range(3, ~0U, 0);
            if (limits.max_files > 0) {
                const rlimit files{limits.max_files, limits.max_files};
                setrlimit(RLIMIT_NOFILE, &files);
            }
            if (limits.max_file_bytes > 0) {
                const rlimit size{limits.max_file_bytes, limits.max_file_bytes};
                setrlimit(RLIMIT_FSIZE, &size);
            }
            std::vector<char*> argv{program.data()};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        // "port N", or nothing when it failed to start.
        FILE* f = fdopen(out[0], "r");
        unsigned port = 0;
        if (f) {
            char line[256];
            if (std::fgets(line, sizeof line, f)) {
                const char* at = std::strstr(line, "port ");
                if (!at || std::sscanf(at, "port %u", &port) != 1) port = 0;
            }
            std::fclose(f);  // the server's later lines go nowhere
        }
        port_ = static_cast<unsigned short>(port);
    }
    ~server_process() { kill(SIGKILL); }
    server_process(const server_process&) = delete;
    server_process& operator=(const server_process&) = delete;

    unsigned short port() const { return port_; }
    pid_t pid() const { return pid_; }

    // Sends `sig` and waits for the process to end; returns its wait status.
    int kill(int sig) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

} // namespace srv::test

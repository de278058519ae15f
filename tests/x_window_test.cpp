// The window on a bare X server (Xvfb, no window manager), as a player
// without a desktop meets it: the picture fills the real window when a
// full-screen request is never carried out, on either way of presenting,
// and with no sound card the game plays silently, saying so once in its
// log and nothing on the terminal. Skipped where Xvfb or screen_watch is
// missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "runner_fixture.hpp"

namespace {

struct picture {
    int width = 0, height = 0;
    std::string rgb;  // 3 bytes a pixel, top row first

    bool lit(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] || rgb[i + 1] || rgb[i + 2];
    }
    bool same(int x0, int y0, int x1, int y1) const {
        const std::size_t i = (static_cast<std::size_t>(y0) * width + x0) * 3;
        const std::size_t j = (static_cast<std::size_t>(y1) * width + x1) * 3;
        return rgb.compare(i, 3, rgb, j, 3) == 0;
    }
};

picture read_ppm(const std::string& text) {
    picture p;
    std::istringstream in(text);
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    if (magic != "P6" || p.width <= 0 || p.height <= 0) return {};
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    in.read(p.rgb.data(), static_cast<std::streamsize>(p.rgb.size()));
    return in ? p : picture{};
}

struct box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // lit pixels span [x0, x1) x [y0, y1)
    friend bool operator==(const box&, const box&) = default;
};

box lit_box(const picture& p) {
    box b{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.lit(x, y)) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    return b;
}

class x_window : public runner_fixture {
protected:
    std::string display;
    pid_t xvfb = -1;

    void start_x(const char* screen) {
        if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb";
        const std::string number = path("display");
        xvfb = fork();
        ASSERT_GE(xvfb, 0);
        if (xvfb == 0) {
            const int fd = ::open(number.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            const std::string fd_text = std::to_string(fd);
            const int null_fd = ::open("/dev/null", O_WRONLY);
            if (null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen, "-br", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && display.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string n = read("display");
            if (!n.empty() && n.back() == '\n') display = ":" + n.substr(0, n.size() - 1);
        }
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    }
    void TearDown() override {
        if (xvfb > 0) {
            ::kill(xvfb, SIGTERM);
            ::waitpid(xvfb, nullptr, 0);
        }
        runner_fixture::TearDown();
    }

    // The game in the background, stopped by an interrupt (as a closed window).
    pid_t start_game(const std::string& env, const std::vector<std::string>& args) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        ::setenv("DISPLAY", display.c_str(), 1);
        std::istringstream assignments(env);
        for (std::string a; assignments >> a;)
            if (auto eq = a.find('='); eq != std::string::npos) ::setenv(a.substr(0, eq).c_str(), a.substr(eq + 1).c_str(), 1);
        const int err = ::open(path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(PP_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PP_EXE, argv.data());
        _exit(127);
    }
    static int stop_game(pid_t pid) {
        ::kill(pid, SIGINT);
        int status = 0;
        for (int i = 0; i < 200; ++i) {  // 10 s at most, then it is killed
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    picture grab() {
#ifndef PP_SCREEN_WATCH
        return {};
#else
        const std::string cmd = "DISPLAY=" + display + " " + PP_SCREEN_WATCH + " grab " + path("screen.ppm");
        if (std::system(cmd.c_str()) != 0) return {};
        return read_ppm(read("screen.ppm"));
#endif
    }
};

TEST_F(x_window, a_full_screen_request_no_window_manager_carries_out_shows_the_whole_picture_in_the_window) {
#ifndef PP_SCREEN_WATCH
    GTEST_SKIP() << "built without screen_watch (no X11 headers)";
#endif
    start_x("1920x1080x24");
    // SDL takes the window for the whole screen; the X window stays 1280x720,
    // centred: the 640x360 picture is to fill it at twice its size.
    const box window{320, 180, 1600, 900};
    for (const char* renderer : {"surface", "gpu"}) {
        SCOPED_TRACE(renderer);
        const pid_t game = start_game("SDL_AUDIODRIVER=dummy", {"--scene", "menu", "--fullscreen", "--renderer", renderer,
                                                                "--data-dir", path(std::string("data-") + renderer)});
        picture p;
        box lit;
        for (int i = 0; i < 60 && !(lit == window); ++i) {  // until the menu is up (seconds under load)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            p = grab();
            lit = p.width > 0 ? lit_box(p) : box{};
        }
        // Animations change the picture between frames: only its shape is checked.
        EXPECT_EQ(stop_game(game), 0) << read("stderr.txt");
        ASSERT_EQ(lit, window) << "lit " << lit.x0 << "," << lit.y0 << " to " << lit.x1 << "," << lit.y1;
        int unpaired = 0, seams = 0;
        for (int y = window.y0; y < window.y1; y += 2)
            for (int x = window.x0; x < window.x1; x += 2) {
                unpaired += !p.same(x, y, x + 1, y) || !p.same(x, y, x, y + 1) || !p.same(x, y, x + 1, y + 1);
                if (x + 2 < window.x1) seams += !p.same(x + 1, y, x + 2, y);
            }
        EXPECT_EQ(unpaired, 0) << "not every picture pixel is a 2x2 block (cropped or scaled otherwise)";
        EXPECT_GT(seams, 1000) << "a picture, not a flat colour";
    }
}

TEST_F(x_window, without_a_sound_card_the_game_plays_silently_and_says_so_once_in_its_log) {
    start_x("1280x720x24");
    // A card that is not there, whatever this machine has.
    const pid_t game = start_game("SDL_AUDIODRIVER=alsa AUDIODEV=hw:pp_no_such_card",
                                  {"--scene", "menu", "--data-dir", path("data"), "--log", path("log.txt"), "--report",
                                   path("report.json")});
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(stop_game(game), 0) << read("stderr.txt");
    const std::string log = read("log.txt");
    std::size_t said = 0;
    for (std::size_t at = log.find("playing silently"); at != std::string::npos; at = log.find("playing silently", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
    EXPECT_EQ(read("stderr.txt").find("ALSA"), std::string::npos) << read("stderr.txt");
    const auto report = nlohmann::json::parse(read("report.json"));
    EXPECT_GT(report["frames"].get<int>(), 30);  // it played on
    EXPECT_GT(report["presented"].get<int>(), 0);
}

} // namespace

// screen_watch: what an X server's root window shows, for the window bench
// and the window tests.
//
//   screen_watch first-pixel OUT -- PROGRAM ARGS...
//       starts PROGRAM and polls the root window every 5 ms until a pixel
//       is not black; writes "START SEEN" (Unix seconds; SEEN 0 when none
//       was seen) to OUT and exits with PROGRAM's exit code.
//   screen_watch grab OUT.ppm
//       writes the root window's picture as a binary PPM.
//
// The display is DISPLAY's. Only the root window is read: no window manager
// or extension is needed, so it works on a bare Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

double unix_now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct root_picture {
    Display* display = nullptr;
    Window root = 0;
    int width = 0, height = 0;

    bool open() {
        display = XOpenDisplay(nullptr);
        if (!display) return false;
        root = DefaultRootWindow(display);
        XWindowAttributes a{};
        XGetWindowAttributes(display, root, &a);
        width = a.width, height = a.height;
        return width > 0 && height > 0;
    }
    ~root_picture() {
        if (display) XCloseDisplay(display);
    }
    XImage* take() const { return XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap); }
};

bool any_lit(XImage* img) {
    if (img->bits_per_pixel == 32) {  // the common case, read as it lies
        for (int y = 0; y < img->height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(img->data + static_cast<long>(y) * img->bytes_per_line);
            for (int x = 0; x < img->width; ++x)
                if ((row[x] & 0xFFFFFFu) != 0) return true;
        }
        return false;
    }
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x)
            if ((XGetPixel(img, x, y) & 0xFFFFFFu) != 0) return true;
    return false;
}

int first_pixel(const char* out, char** program) {
    root_picture screen;
    if (!screen.open()) {
        std::fprintf(stderr, "screen_watch: cannot open the display\n");
        return 1;
    }
    const double start = unix_now();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(program[0], program);
        std::perror("screen_watch: exec");
        _exit(127);
    }
    double seen = 0;
    int status = 0;
    bool ended = false;
    while (!ended) {
        if (seen == 0) {
            const double at = unix_now();
            if (XImage* img = screen.take()) {
                if (any_lit(img)) seen = at;
                XDestroyImage(img);
            }
        }
        ended = waitpid(child, &status, seen == 0 ? WNOHANG : 0) == child;
        if (!ended && seen == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (std::FILE* f = std::fopen(out, "w")) {
        std::fprintf(f, "%.6f %.6f\n", start, seen);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int grab(const char* out) {
    root_picture screen;
    if (!screen.open()) {
        std::fprintf(stderr, "screen_watch: cannot open the display\n");
        return 1;
    }
    XImage* img = screen.take();
    if (!img) return 1;
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        XDestroyImage(img);
        return 1;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    std::string row(static_cast<std::size_t>(img->width) * 3, '\0');
    for (int y = 0; y < img->height; ++y) {
        for (int x = 0; x < img->width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<char>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            row[static_cast<std::size_t>(x) * 3 + 1] =
                static_cast<char>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            row[static_cast<std::size_t>(x) * 3 + 2] =
                static_cast<char>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    XDestroyImage(img);
    return std::fclose(f) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "first-pixel") == 0 && std::strcmp(argv[3], "--") == 0)
        return first_pixel(argv[2], argv + 4);
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0) return grab(argv[2]);
    std::fprintf(stderr, "usage: screen_watch first-pixel OUT -- PROGRAM ARGS... | screen_watch grab OUT.ppm\n");
    return 2;
}

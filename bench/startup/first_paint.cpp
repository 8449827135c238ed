// Starts a program on the X display in $DISPLAY and measures, from outside
// the program, the time from its start to the first drawing that reaches its
// top-level window, and then its peak resident set size.
//
// Usage: first_paint [--settle MS] [--timeout MS] [--trace] PROGRAM [ARG...]
//
// Prints one line: "first_paint_ms=… cpu_ms=… peak_rss_kib=… rss_kib=… window=0x… size=WxH",
// cpu_ms being the program's CPU time up to the paint.
//
// The clock starts just before the fork. Every window created under the root
// gets a Damage object as soon as its CreateNotify arrives; Qt maps its
// window milliseconds after creating it, so no drawing is missed. The first
// paint is the first damage reported for a window after its MapNotify that
// leaves the window holding more than one colour (the server's own fill of a
// window background is one colour); its time is when the event arrived,
// before the window's contents are read back. Under a bare X server there is
// no window manager, so top-level windows are not reparented and their
// MapNotify reaches the root. The peak RSS (VmHWM) is read --settle ms after
// the paint, then the program is ended.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

extern char** environ;

namespace {

struct Options {
    long settleMs = 300;
    long timeoutMs = 30000;
    bool trace = false;
    char** command = nullptr;
};

struct Watched {
    bool mapped = false;
    int width = 0;
    int height = 0;
};

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: first_paint [--settle MS] [--timeout MS] [--trace] PROGRAM [ARG...]\n");
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trace") {
            options.trace = true;
        } else if ((arg == "--settle" || arg == "--timeout") && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0) usage();
            (arg == "--settle" ? options.settleMs : options.timeoutMs) = value;
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            usage();
        }
    }
    if (i >= argc) usage();
    options.command = argv + i;
    return options;
}

// A window may be destroyed before its Damage object is made, and a
// program's short-lived windows are no concern of the measurement.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// VmHWM and VmRSS of a live process, in KiB.
std::optional<std::pair<long, long>> readMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long hwm = -1;
    long rss = -1;
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::strtol(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("VmRSS:", 0) == 0)
            rss = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    if (hwm < 0 || rss < 0) return std::nullopt;
    return std::pair{hwm, rss};
}

// CPU time of all the process's threads so far, in ms, from the scheduler's
// own accounting (nanoseconds, unlike the ticks of /proc/PID/stat).
double cpuMs(pid_t pid) {
    double total = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0.0;
        if (schedstat >> ns) total += ns / 1e6;
    }
    return total;
}

// True if the window's contents hold more than one colour.
bool drawnInMoreThanOneColour(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(
        display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; ++y)
        for (int x = 0; x < width && !varied; ++x) varied = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return varied;
}

void endChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool childExited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_paint: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    pid_t pid = 0;
    if (const int err = posix_spawnp(&pid, options.command[0], nullptr, nullptr, options.command, environ); err != 0) {
        std::fprintf(stderr, "first_paint: cannot start %s: %s\n", options.command[0], std::strerror(err));
        return 1;
    }

    if (options.trace) std::fprintf(stderr, "started %s at CLOCK_MONOTONIC %.3f ms\n", options.command[0], start);

    std::map<Window, Watched> windows;
    std::optional<double> paintedAt;
    double cpuAtPaint = 0.0;
    Window paintedWindow = 0;
    const auto trace = [&](double at, const char* what, Window window, const char* detail = "") {
        if (options.trace) std::fprintf(stderr, "%9.3f ms  %-8s 0x%lx %s\n", at - start, what, window, detail);
    };

    const int fd = ConnectionNumber(display);
    for (;;) {
        const double now = nowMs();
        const double deadline = paintedAt ? *paintedAt + static_cast<double>(options.settleMs)
                                          : start + static_cast<double>(options.timeoutMs);
        if (now >= deadline) break;
        if (XPending(display) == 0) {
            if (!paintedAt && childExited(pid)) {
                std::fprintf(stderr, "first_paint: %s exited before its first paint\n", options.command[0]);
                return 1;
            }
            pollfd pfd{fd, POLLIN, 0};
            const double wait = deadline - now;
            poll(&pfd, 1, static_cast<int>(wait < 20.0 ? wait + 1.0 : 20.0));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            const XCreateWindowEvent& created = event.xcreatewindow;
            XDamageCreate(display, created.window, XDamageReportRawRectangles);
            windows[created.window] = Watched{false, created.width, created.height};
            XFlush(display);
            trace(nowMs(), "create", created.window);
        } else if (event.type == ConfigureNotify) {
            if (auto it = windows.find(event.xconfigure.window); it != windows.end()) {
                it->second.width = event.xconfigure.width;
                it->second.height = event.xconfigure.height;
            }
        } else if (event.type == MapNotify) {
            if (auto it = windows.find(event.xmap.window); it != windows.end()) {
                it->second.mapped = true;
                trace(nowMs(), "map", event.xmap.window);
            }
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damaged = reinterpret_cast<const XDamageNotifyEvent&>(event);
            auto it = windows.find(damaged.drawable);
            if (it == windows.end() || !it->second.mapped) continue;
            const double at = nowMs();
            const double cpu = paintedAt ? 0.0 : cpuMs(pid);
            char area[64];
            std::snprintf(area, sizeof area, "%dx%d+%d+%d", damaged.area.width, damaged.area.height, damaged.area.x,
                damaged.area.y);
            if (paintedAt) {
                trace(at, "damage", damaged.drawable, area);
                continue;
            }
            // The server fills a window that has a background when it is
            // mapped; that is not the program's drawing, which is never one
            // colour in the programs measured here.
            if (!drawnInMoreThanOneColour(display, damaged.drawable, it->second.width, it->second.height)) {
                trace(at, "fill", damaged.drawable, area);
                continue;
            }
            paintedAt = at;
            cpuAtPaint = cpu;
            paintedWindow = damaged.drawable;
            trace(at, "paint", damaged.drawable, area);
        }
    }

    if (!paintedAt) {
        std::fprintf(
            stderr, "first_paint: no window of %s was drawn within %ld ms\n", options.command[0], options.timeoutMs);
        endChild(pid);
        return 1;
    }
    const auto memory = readMemory(pid);
    if (!memory) {
        std::fprintf(stderr, "first_paint: %s exited before its memory could be read\n", options.command[0]);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    endChild(pid);

    const Watched& painted = windows[paintedWindow];
    std::printf("first_paint_ms=%.3f cpu_ms=%.3f peak_rss_kib=%ld rss_kib=%ld window=0x%lx size=%dx%d\n",
        *paintedAt - start, cpuAtPaint, memory->first, memory->second, paintedWindow, painted.width, painted.height);
    XCloseDisplay(display);
    return 0;
}

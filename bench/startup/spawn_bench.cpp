// The start of the program as a practitioner meets it: the executable vantri99 is started as
// a new process, in a new program folder with the simulated board (TORVO15, 48 x 48, on USB)
// configured, and the time runs from the spawn until a top-level window of it is mapped on the
// X server. The windows are watched from outside the process: the MapNotify events of the root
// window, read through libxcb, of a window whose _NET_WM_PID is the started process. The X
// server is the one DISPLAY names when it accepts a connection, else an Xvfb started here; the
// session bus of a desktop session is the one DBUS_SESSION_BUS_ADDRESS names, else a
// dbus-daemon started here (without one, Qt's programs try to launch a bus at every start).
//
// BM_SpawnToLoginWindow times the first window (the splash with the login), in two cases: the
// first start in a new program folder (the database is made behind the login window) and a
// later start in a folder where the program has run once. BM_SpawnToMainWindow and
// BM_LoginToMainWindow time, on a later start with the login asked ([Main] ShowLog), the main
// window once the login is answered: "Valider" is pressed as the practitioner presses it, with
// the Return key sent through the X server to the login window. The first presses it as soon as
// the login window is mapped, and times from the spawn; the second presses it once the program
// waits for the user (it has used no processor time for a while: the database is open and the
// plate ready, as after the seconds the practitioner takes to type) and times from the press.
//
// The reference, measured in the same run and interleaved with the program's starts, is a bare
// Qt dialog executable (reference/bare_dialog.cpp) started and watched the same way; the
// counters are the medians ms and reference_ms and their ratio. Each started program is then
// ended with SIGTERM, as a session's end does, and waited for. VANTRI_BENCH_PROGRAM, when set,
// names another vantri99 to time (an earlier build, to compare).
#include "acquisition/configplate.h"
#include "bench/common/program_folder.h"
#include "bench/common/ratio.h"
#include "model/inifile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits up to `timeoutMs` for `pid` to end; kills it when it does not. True when it ended by
// itself.
bool WaitForEnd(pid_t pid, double timeoutMs) {
    const double end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// The processor time `pid` has used so far, in clock ticks (all its threads), or -1.
long long ProcessorTicks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(f, line)) return -1;
    const auto end = line.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // The fields after the name: state is the 3rd of the line, utime the 14th, stime the 15th.
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stoll(field);
        if (k == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

// Waits until `pid` waits for the user: no processor time used during `quietMs`, within
// `timeoutMs`. True when it did.
bool WaitUntilIdle(pid_t pid, double quietMs = 300, double timeoutMs = 30000) {
    const double end = NowMs() + timeoutMs;
    long long last = ProcessorTicks(pid);
    double since = NowMs();
    while (NowMs() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const long long now = ProcessorTicks(pid);
        if (now < 0) return false;
        if (now != last) {
            last = now;
            since = NowMs();
        } else if (NowMs() - since >= quietMs) {
            return true;
        }
    }
    return false;
}

// Starts `argv` (looked for in PATH) with the environment `env`, its output thrown away,
// `keepFd` (when not -1) passed on as descriptor 3. The process, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1) {
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The environment of this process, with the entries of `set` replacing those of the same name
// and the names of `unset` left out.
std::vector<std::string> Environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& unset = {}) {
    auto name = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& s : set)
            replaced |= name(s) == name(entry);
        for (const auto& u : unset)
            replaced |= u == name(entry);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// The X server whose windows are watched.
class XServer {
public:
    XServer() {
        const char* named = std::getenv("DISPLAY");
        if (named && *named && Connect(named)) return;
        StartXvfb();
    }
    ~XServer() {
        if (conn_) xcb_disconnect(conn_);
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            WaitForEnd(xvfb_, 10000);
        }
    }
    bool Usable() const { return conn_ != nullptr; }
    const std::string& Display() const { return display_; }

    // Starts `argv` with `env` and times it from the spawn until one of its top-level windows
    // is mapped; the process is then ended with SIGTERM and waited for. Milliseconds, or a
    // negative value when the process ended, or showed nothing within a minute.
    double SpawnToWindowMs(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        TStarted started = Start(argv, env);
        if (started.pid < 0) return -1;
        const double shown = WaitForWindow(started, XCB_WINDOW_NONE);
        return End(started.pid) ? shown : -1;
    }

    // A process started and watched: its id, the moment of its spawn, the window it mapped.
    struct TStarted {
        pid_t pid = -1;
        double t0 = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
    };
    TStarted Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            std::free(e); // older events
        TStarted started;
        started.t0 = NowMs();
        started.pid = Spawn(argv, env);
        return started;
    }
    // Waits for a top-level window of the started process other than `except` to be mapped;
    // milliseconds from the spawn (the window in started.window), or a negative value when the
    // process ended or mapped none within a minute.
    double WaitForWindow(TStarted& started, xcb_window_t except) {
        const int fd = xcb_get_file_descriptor(conn_);
        while (NowMs() - started.t0 < 60000) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const double at = NowMs();
                xcb_window_t mapped = XCB_WINDOW_NONE;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (mapped != XCB_WINDOW_NONE && mapped != except && OwnedBy(mapped, started.pid)) {
                    started.window = mapped;
                    return at - started.t0;
                }
            }
            if (::waitpid(started.pid, nullptr, WNOHANG) == started.pid) {
                started.pid = -1;
                return -1;
            }
            if (xcb_connection_has_error(conn_)) break;
        }
        return -1;
    }
    // Presses and releases the Return key in `window`, as the X server hands a key to the
    // window that has the focus.
    void PressReturn(xcb_window_t window) {
        const xcb_keycode_t key = ReturnKeycode();
        for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t ev{};
            ev.response_type = type;
            ev.detail = key;
            ev.time = XCB_CURRENT_TIME;
            ev.root = root_;
            ev.event = window;
            ev.child = XCB_WINDOW_NONE;
            ev.same_screen = 1;
            xcb_send_event(conn_, 0, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&ev));
        }
        xcb_flush(conn_);
    }
    // Ends the process with SIGTERM and waits for it; true when it ended by itself.
    static bool End(pid_t pid) {
        if (pid < 0) return false;
        ::kill(pid, SIGTERM);
        return WaitForEnd(pid, 60000);
    }

private:
    bool Connect(const std::string& display) {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        conn_ = c;
        display_ = display;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, sizeof name - 1, name), nullptr);
        if (a) {
            pidAtom_ = a->atom;
            std::free(a);
        }
        xcb_flush(conn_);
        return true;
    }

    void StartXvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        xvfb_ = Spawn(
            {"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-dpi", "96", "-nolisten", "tcp"},
            Environment({}), fds[1]);
        ::close(fds[1]);
        std::string number;
        const double end = NowMs() + 30000;
        while (xvfb_ > 0 && NowMs() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) Connect(":" + number);
    }

    // Whether `window` (a top-level window, or the frame a window manager put around one)
    // belongs to the process `pid`.
    bool OwnedBy(xcb_window_t window, pid_t pid) {
        if (WindowPid(window) == pid) return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr);
        if (!tree) return false;
        bool owned = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !owned; ++i)
            owned = WindowPid(children[i]) == pid;
        std::free(tree);
        return owned;
    }
    long WindowPid(xcb_window_t window) {
        if (pidAtom_ == XCB_ATOM_NONE) return -1;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (r && xcb_get_property_value_length(r) == 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    // The key code of the Return key in the server's keyboard map (36 in the usual one).
    xcb_keycode_t ReturnKeycode() {
        constexpr uint32_t kReturn = 0xff0d; // XK_Return
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, uint8_t(count)), nullptr);
        xcb_keycode_t found = 36;
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            const int per = map->keysyms_per_keycode;
            for (int k = 0; k < count && per > 0; ++k)
                if (syms[k * per] == kReturn) {
                    found = xcb_keycode_t(setup->min_keycode + k);
                    break;
                }
            std::free(map);
        }
        return found;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::string display_;
    pid_t xvfb_ = -1;
};

XServer& Server() {
    static XServer server;
    return server;
}

// The session bus: the one DBUS_SESSION_BUS_ADDRESS names, else a dbus-daemon started here
// (stopped at the end of the run). The address, or empty.
class SessionBus {
public:
    SessionBus() {
        const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (named && *named) {
            address_ = named;
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        daemon_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                        Environment({}), fds[1]);
        ::close(fds[1]);
        const double end = NowMs() + 10000;
        while (daemon_ > 0 && NowMs() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            address_ += c;
        }
        ::close(fds[0]);
    }
    ~SessionBus() {
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            WaitForEnd(daemon_, 10000);
        }
    }
    const std::string& Address() const { return address_; }

private:
    std::string address_;
    pid_t daemon_ = -1;
};

SessionBus& Bus() {
    static SessionBus bus;
    return bus;
}

// The environment of a desktop session: the X server and, when there is one, the session bus.
std::vector<std::string> DesktopEnvironment(std::vector<std::string> set,
                                            const std::vector<std::string>& unset = {}) {
    set.push_back("DISPLAY=" + Server().Display());
    set.push_back("QT_QPA_PLATFORM=xcb");
    if (!Bus().Address().empty()) set.push_back("DBUS_SESSION_BUS_ADDRESS=" + Bus().Address());
    return Environment(set, unset);
}

std::vector<std::string> ProgramEnvironment(const QString& folder) {
    return DesktopEnvironment({"VANTRI_HOME=" + QDir(folder).absolutePath().toStdString()},
                              {"VANTRI_QUIT_AT_LOGIN", "VANTRI_REPORT_MAIN_SHOWN"});
}

// A program folder where the program has run once, with the login asked at start.
class LoginProgramFolder : public SimBoardProgramFolder {
public:
    LoginProgramFolder() { TIniFile(dir.filePath("vantrid10.ini")).WriteBool("Main", "ShowLog", true); }
};

// Each iteration starts the bare dialog, then the program by `start` (its milliseconds, or -1
// when it showed no window, which `failed` says); the program's times are the iterations',
// and their median is set against the dialog's.
void TimeAgainstTheBareDialog(benchmark::State& state, XServer& x, const std::function<double()>& start,
                              const char* failed) {
    const std::vector<std::string> reference = {VANTRI_BARE_DIALOG};
    const std::vector<std::string> referenceEnv = DesktopEnvironment({});
    std::vector<double> times, references;
    for (auto _ : state) {
        const double ref = x.SpawnToWindowMs(reference, referenceEnv);
        const double ms = start();
        if (ms < 0 || ref < 0) {
            state.SkipWithError(ms < 0 ? failed : "the reference showed no window");
            break;
        }
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        references.push_back(ref);
    }
    benchratio::SetRatio(state, benchratio::Median(times), benchratio::Median(references));
}

void BM_SpawnToLoginWindow(benchmark::State& state, bool firstStart) {
    XServer& x = Server();
    if (!x.Usable()) {
        state.SkipWithError("no X server (DISPLAY unusable and Xvfb did not start)");
        return;
    }
    const char* other = std::getenv("VANTRI_BENCH_PROGRAM");
    const std::vector<std::string> program = {other && *other ? other : VANTRI_PROGRAM};
    const std::vector<std::string> reference = {VANTRI_BARE_DIALOG};
    const std::vector<std::string> referenceEnv = DesktopEnvironment({});
    // Both executables and their libraries read once, as on a machine where they have run.
    x.SpawnToWindowMs(reference, referenceEnv);
    SimBoardProgramFolder kept;
    if (x.SpawnToWindowMs(program, ProgramEnvironment(kept.dir.path())) < 0) {
        state.SkipWithError("the program showed no window");
        return;
    }
    TimeAgainstTheBareDialog(
        state, x,
        [&] {
            std::unique_ptr<SimBoardProgramFolder> fresh;
            if (firstStart) fresh = std::make_unique<SimBoardProgramFolder>();
            return x.SpawnToWindowMs(program, ProgramEnvironment((fresh ? fresh->dir : kept.dir).path()));
        },
        "the program showed no window");
}
BENCHMARK_CAPTURE(BM_SpawnToLoginWindow, FirstStart, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_SpawnToLoginWindow, LaterStart, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();

// The main window after the login, on a later start. `fromSpawn`: "Valider" is pressed as soon
// as the login window is mapped and the time runs from the spawn; else it is pressed once the
// program waits for the user and the time runs from the press.
void BM_MainWindow(benchmark::State& state, bool fromSpawn) {
    XServer& x = Server();
    if (!x.Usable()) {
        state.SkipWithError("no X server (DISPLAY unusable and Xvfb did not start)");
        return;
    }
    const char* other = std::getenv("VANTRI_BENCH_PROGRAM");
    const std::vector<std::string> program = {other && *other ? other : VANTRI_PROGRAM};
    const std::vector<std::string> reference = {VANTRI_BARE_DIALOG};
    const std::vector<std::string> referenceEnv = DesktopEnvironment({});
    LoginProgramFolder kept;
    const std::vector<std::string> env = ProgramEnvironment(kept.dir.path());
    // One start to the main window: -1 when it failed.
    const auto start = [&]() -> double {
        XServer::TStarted p = x.Start(program, env);
        if (p.pid < 0 || x.WaitForWindow(p, XCB_WINDOW_NONE) < 0) {
            XServer::End(p.pid);
            return -1;
        }
        const xcb_window_t login = p.window;
        if (!fromSpawn && !WaitUntilIdle(p.pid)) {
            XServer::End(p.pid);
            return -1;
        }
        const double pressed = NowMs() - p.t0;
        x.PressReturn(login);
        const double shown = x.WaitForWindow(p, login);
        if (!XServer::End(p.pid) || shown < 0) return -1;
        return fromSpawn ? shown : shown - pressed;
    };
    // Both executables and their libraries read once, and the database made, as on a machine
    // where the program has run.
    x.SpawnToWindowMs(reference, referenceEnv);
    if (start() < 0) {
        state.SkipWithError("the program showed no main window after the login");
        return;
    }
    TimeAgainstTheBareDialog(state, x, start, "the program showed no main window after the login");
}
BENCHMARK_CAPTURE(BM_MainWindow, SpawnToMainWindowLaterStart, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MainWindow, LoginToMainWindowLaterStart, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();

} // namespace

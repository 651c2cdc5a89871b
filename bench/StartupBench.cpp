// Start to first frame of the whole game program, timed from outside: the
// program is started with VOST_QUIT_AFTER_FRAMES=1 and timed until it has
// exited, beside a minimal SDL + GL program (startup_peer) that opens a
// window, presents one frame and quits. On SDL's offscreen driver and on the
// null platform. Run the pairs interleaved and read the medians:
//   bench_startup --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//
// Every run shares one user folder made for this run, so all but the first
// start from the files (settings, caches) an earlier start left, as a
// player's do.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// The environment of this process with the given names replaced.
std::vector<std::string> Environment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& o : overrides)
        {
            replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced)
        {
            out.push_back(entry);
        }
    }
    out.insert(out.end(), overrides.begin(), overrides.end());
    return out;
}

const std::string& UserRoot()
{
    static const std::string root = []
    {
        char pattern[] = "/tmp/vost-startup-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return root;
}

// Starts the program in the folder and waits for it, adding its processor
// seconds (user and system) to `cpu`; false when it cannot start or does not
// exit with status 0.
bool RunOnce(const std::string& program, const std::string& folder, const std::vector<std::string>& overrides,
             const std::vector<std::string>& arguments, double& cpu)
{
    std::vector<std::string> env = Environment(overrides);
    std::vector<char*> envp;
    for (std::string& e : env)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Their output is not part of the figure.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
    {
        return false;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
    {
    }
    cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Time(benchmark::State& state, const std::string& program, const std::string& folder,
          const std::vector<std::string>& overrides, const std::vector<std::string>& arguments = {})
{
    // The first start fills the user folder; it is not counted.
    double cpu = 0;
    if (!RunOnce(program, folder, overrides, arguments, cpu))
    {
        state.SkipWithError(("cannot run " + program).c_str());
        return;
    }
    cpu = 0;
    for (auto _ : state)
    {
        if (!RunOnce(program, folder, overrides, arguments, cpu))
        {
            state.SkipWithError(("a run of " + program + " failed").c_str());
            return;
        }
    }
    // The program's own processor time a start, which a busy machine's
    // waits do not swell.
    state.counters["child_cpu_ms"] = benchmark::Counter(1000.0 * cpu / static_cast<double>(state.iterations()));
}

const std::string kGame = std::string(VOST_GAME_DIR) + "/tolvent";

void BM_StartToFirstFrameGl(benchmark::State& state)
{
    Time(state, kGame, VOST_GAME_DIR,
         {"SDL_VIDEODRIVER=offscreen", "VOST_QUIT_AFTER_FRAMES=1", "VOST_USER_ROOT=" + UserRoot()});
}
BENCHMARK(BM_StartToFirstFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_StartMinimalGl(benchmark::State& state)
{
    Time(state, VOST_STARTUP_PEER, VOST_GAME_DIR, {"SDL_VIDEODRIVER=offscreen"});
}
BENCHMARK(BM_StartMinimalGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same with the game's window size: the offscreen driver's desktop,
// which the game's default settings take.
void BM_StartMinimalGlGameSize(benchmark::State& state)
{
    Time(state, VOST_STARTUP_PEER, VOST_GAME_DIR, {"SDL_VIDEODRIVER=offscreen"}, {"1920", "1080"});
}
BENCHMARK(BM_StartMinimalGlGameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_StartToFirstFrameNull(benchmark::State& state)
{
    Time(state, kGame, VOST_GAME_DIR, {"VOST_PLATFORM=null", "VOST_NULL_FRAMES=1", "VOST_USER_ROOT=" + UserRoot()});
}
BENCHMARK(BM_StartToFirstFrameNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

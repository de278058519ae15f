#include "app/headless_runner.hpp"

#include <cstdio>
#include <vector>

#include "app/game_session.hpp"
#include "app/headless_loop.hpp"
#include "app/replay_files.hpp"
#include "app/replay_runner.hpp"
#include "app/runner_setup.hpp"

namespace eng {

namespace {

// How long a finished run waits for its last server answers (a post is checked by replay).
constexpr int online_finish_ms = 90000;

// --record: the level run kept as a replay, the last one finished.
bool write_recorded(const std::string& path, const std::vector<std::uint8_t>& recorded) {
    if (recorded.empty()) {
        std::fprintf(stderr, "parsec-patrol: no level was played, so there is no replay for \"%s\"\n", path.c_str());
        return false;
    }
    if (!write_replay_file(path, recorded)) {
        std::fprintf(stderr, "parsec-patrol: cannot write replay \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int run_headless(const command_line& cl) {
    if (!cl.replay_file.empty()) return run_replay_headless(cl);
    std::unique_ptr<headless_setup> run = open_headless_run(cl);
    if (!run) return 2;
    game_session& session = *run->session;
    scene_dumps dumps(cl.dump_at, run->dump);

    std::vector<std::uint8_t> recorded;
    session.connect_server(cl.server);
    if (!cl.record_file.empty())
        session.host.on_run_done = [&recorded, kept = session.host.on_run_done](const replay& r) {
            recorded = encode_replay(r);
            if (kept) kept(r);
        };
    run_exit quit;
    session.svc.quit = &quit;
    session.w.load_scene_now(cl.scene);

    int exit_code = 0;
    headless_loop loop(cl, session, run->script, dumps, quit);
    if (!loop.run()) exit_code = 2;
    session.w.render_hook = nullptr;
    session.host.finish_run();
    // Simulated time runs far ahead of the network: what was sent gets its answer.
    session.disconnect(online_finish_ms);
    if (!cl.record_file.empty() && !write_recorded(cl.record_file, recorded)) exit_code = 2;
    dumps.write_rest(session.host.shown());
    if (!cl.dump_file.empty()) {
        run->dump.close();  // a full disk shows only when the buffer goes out
        if (!run->dump) {
            print_error("cannot write dump file \"" + cl.dump_file + "\"");
            exit_code = 2;
        }
    }
    loop_totals totals = loop.totals();
    totals.wall_seconds = loop.seconds_since_start();

    if (!cl.audio_out.empty() && !loop.sound().write(cl.audio_out)) {
        print_error("cannot write \"" + cl.audio_out + "\"");
        exit_code = 2;
    }
    if (!cl.report_file.empty() && !write_run_report(cl.report_file, totals, loop.counters().totals(), session.w))
        exit_code = 2;
    return exit_code;
}

} // namespace eng

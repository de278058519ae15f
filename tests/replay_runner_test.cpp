// The command line's replays: --bot --record writes one, --replay --verify
// plays it back and says whether it holds, with the exit codes tools read.
#include <gtest/gtest.h>

#include "platform/replay/replay.hpp"
#include "runner_fixture.hpp"

namespace {

class replay_command : public runner_fixture {};

TEST_F(replay_command, a_recorded_run_verifies_and_an_edited_one_does_not) {
    // The run's report is kept beside the replay, so the check below can compare the replayed
    // score and final scene with what the live run reported, not just with the replay's own claim.
    run_result rec = run("--headless --scene menu --bot --seconds 40 --record " + path("run.ppr") +
                         " --report " + path("play.json") + " --log " + path("log.txt"));
    ASSERT_EQ(rec.exit_code, 0) << rec.err;
    const nlohmann::json play = nlohmann::json::parse(read("play.json"));

    run_result ok = run("--headless --replay " + path("run.ppr") + " --verify --report " + path("check.json"));
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    const nlohmann::json check = nlohmann::json::parse(read("check.json"));
    EXPECT_EQ(check["matches"], true);
    EXPECT_EQ(check["score"], play["score"]);
    EXPECT_EQ(check["final_scene"], play["final_scene"]);
    EXPECT_EQ(check["state_hash"], check["claimed"]["state_hash"]);
    // The hash is written as text with its leading zeros: 64 bits at four bits a digit always make
    // 16 digits.
    EXPECT_EQ(check["state_hash"].get<std::string>().size(), 16u);

    // The same run claiming a higher score: read, played, refused with 3.
    const std::string text = read("run.ppr");
    // The span only views the bytes of `text`, so the string has to stay alive while the replay is
    // decoded.
    eng::replay_read r = eng::decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(r.ok) << r.error;
    // Only the claim changes, and encoding it again gives a file that still reads. That is why
    // this ends in exit code 3, where a file that cannot be read ends in 2.
    r.value.claim.score += 100;
    const std::vector<std::uint8_t> edited = eng::encode_replay(r.value);
    write("edited.ppr", std::string(edited.begin(), edited.end()));
    run_result bad = run("--headless --replay " + path("edited.ppr") + " --verify");
    EXPECT_EQ(bad.exit_code, 3);
    EXPECT_NE(bad.err.find("does not play out as it claims: the score differs ("), std::string::npos) << bad.err;
    // The message must quote the edited score, which shows that the claim was taken from this
    // file.
    EXPECT_NE(bad.err.find(" against the claimed " + std::to_string(r.value.claim.score) + ")"), std::string::npos)
        << bad.err;

    // Cut short: refused before playing, one line, exit 2.
    write("cut.ppr", text.substr(0, text.size() / 2));
    run_result cut = run("--headless --replay " + path("cut.ppr") + " --verify");
    EXPECT_EQ(cut.exit_code, 2);
    EXPECT_NE(cut.err.find("damaged"), std::string::npos) << cut.err;
    // Exactly one line break means the error is a single finished line with nothing printed after
    // it.
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1);
}

TEST_F(replay_command, bad_combinations_are_refused) {
    // Each row pairs a command line with a piece of the error it must give. The last one does run,
    // but ten frames of the menu without the bot reach no level, so there is nothing to record.
    struct row { const char* args; const char* says; } rows[] = {
        {"--headless --verify", "--verify needs --replay"},
        {"--headless --replay x.ppr --scene fase1", "no --scene"},
        {"--replay x.ppr --verify", "add --headless"},
        {"--headless --replay", "--replay needs a file"},
        {"--headless --replay nothing-here.ppr", "nothing-here.ppr"},
        {"--headless --scene menu --frames 10 --record out.ppr", "no level was played"},
    };
    for (const row& r : rows) {
        run_result got = run(r.args);
        // Every row ends in 2, the code the cut file gets above, so a tool can tell a request that
        // could not be carried out from a replay that played and did not match.
        EXPECT_EQ(got.exit_code, 2) << r.args;
        EXPECT_NE(got.err.find(r.says), std::string::npos) << r.args << ": " << got.err;
    }
}

} // namespace

/*
 * Checks which server addresses are accepted, first by running a table of inputs through
 * normalized_server_url(), then by giving --server to parse_command_line(). The first reports a
 * refusal as an empty string, the second as a non-empty error.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "game/services/online_services.hpp"

namespace {

TEST(ServerUrl, KeepsHttpAndHttpsAddressesAndRefusesTheRest) {
    struct row {
        const char* given;
        const char* kept;  // "" refused
    };
    const row rows[] = {
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"https://board.example.org/", "https://board.example.org"},
        {"http://[::1]:9000//", "http://[::1]:9000"},
        {"ftp://127.0.0.1", ""},
        {"127.0.0.1:8787", ""},
        {"http://", ""},
        {"http://user:pw@127.0.0.1", ""},  // credentials in an address end up in logs
        {"http://127.0.0.1/ x", ""},
        {"http://127.0.0.1\n", ""},
        {"file:///etc/passwd", ""},
    };
    for (const row& r : rows) EXPECT_EQ(normalized_server_url(r.given), r.kept) << r.given;
}

TEST(ServerUrl, CommandLineTakesAnAddressAndRefusesOtherText) {
    eng::parse_result good = eng::parse_command_line({"--headless", "--scene", "menu", "--server", "http://127.0.0.1:8787"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.cl.server, "http://127.0.0.1:8787");
    // A refused scheme and a missing value must both give an error.
    EXPECT_NE(eng::parse_command_line({"--headless", "--scene", "menu", "--server", "gopher://x"}).error, "");
    EXPECT_NE(eng::parse_command_line({"--headless", "--scene", "menu", "--server"}).error, "");
}

} // namespace

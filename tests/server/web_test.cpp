// The browser build served with --web-root, the boards' own page at "/" and
// the watch addresses: content types, encoded copies, revalidation, and no
// way out of the directory.
#include "server/board_page.hpp"
#include "server/web_root.hpp"
#include "test_server_fixture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace srv {
namespace {

namespace fs = std::filesystem;
using test::http_client;

// Missing parent directories are made first, so test/index.html needs no setup of its own. Opening
// the stream truncates, which lets a test call this again on a served file to act as a rebuild,
// and binary mode keeps each byte as given.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A build directory beside a secret it must never give away.
class web_test : public ::testing::Test {
protected:
    // The first write creates root itself, which the links further down need in place. No server
    // runs yet: a test calls start() once the tree is complete.
    web_test() {
        write_file(root / "index.html", "<!doctype html><html><head><title>game</title></head><body></body></html>");
        write_file(root / "host.js", "console.log('host');");
        // The two copies hold plain marker texts rather than compressed data, so a reply's body
        // shows which of the three files was sent.
        write_file(root / "host.js.br", "BROTLI-BYTES");
        write_file(root / "host.js.gz", "GZIP-BYTES");
        // The length is given because the text starts with a NUL; built from the bare literal, the
        // string would be empty.
        write_file(root / "parsec_patrol.wasm", std::string("\0asm\1\0\0\0", 8));
        write_file(root / "test" / "index.html", "<html><head></head>test page</html>");
        write_file(root / ".hidden", "hidden");
        write_file(outside / "secret.txt", "SECRET");
        fs::create_symlink(outside / "secret.txt", root / "out.txt");
        fs::create_symlink(outside, root / "outdir");
        // A relative link is resolved from the directory that holds it, so this one climbs from
        // build-web to base and down into private.
        fs::create_symlink("../" + outside.filename().string() + "/secret.txt", root / "up.txt");
        fs::create_symlink("host.js", root / "alias.js");  // stays inside: served
        ::mkfifo((root / "pipe.js").c_str(), 0600);
    }
    // The server is stopped by hand because members are destroyed only after this body, and by
    // then its directory would be gone from under it. Removing the tree deletes the links
    // themselves and does not follow them.
    ~web_test() override {
        server.reset();
        fs::remove_all(base);
    }
    // The options come by value and their web_root is overwritten, so a test can pass its own
    // without naming the directory. The client is made last, as it needs the port of the running
    // server.
    void start(server_options o = test::loopback_options("")) {
        o.web_root = root.string();
        server = std::make_unique<test::running_server>(o);
        client = std::make_unique<http_client>(server->port());
    }

    // Members are initialised in the order they are declared, so base must stay above the two
    // paths built from it.
    fs::path base = test::temp_dir("web");
    fs::path root = base / "build-web";
    fs::path outside = base / "private";
    std::unique_ptr<test::running_server> server;
    std::unique_ptr<http_client> client;
};

TEST_F(web_test, files_come_with_their_type_the_encoding_asked_for_and_a_tag_to_revalidate) {
    start();
    // An empty encoding expects the file's own bytes. The rows fix the choice between copies: br
    // wins over gzip even when listed after it, q=0 rules a copy out, so "br;q=0, gzip;q=0.5" gets
    // gzip, and a file without a copy is sent plain whatever was asked for.
    struct served {
        std::string target, accept, type, body, encoding;
    } cases[] = {
        {"/play/", "", "text/html; charset=utf-8", "<!doctype html><html><head><title>game</title></head><body></body></html>", ""},
        {"/play/host.js", "", "text/javascript; charset=utf-8", "console.log('host');", ""},
        {"/play/host.js", "gzip, deflate, br", "text/javascript; charset=utf-8", "BROTLI-BYTES", "br"},
        {"/play/host.js", "gzip", "text/javascript; charset=utf-8", "GZIP-BYTES", "gzip"},
        {"/play/host.js", "br;q=0, gzip;q=0.5", "text/javascript; charset=utf-8", "GZIP-BYTES", "gzip"},
        {"/play/host.js", "*", "text/javascript; charset=utf-8", "BROTLI-BYTES", "br"},
        {"/play/host.js", "identity", "text/javascript; charset=utf-8", "console.log('host');", ""},
        {"/play/parsec_patrol.wasm", "br", "application/wasm", std::string("\0asm\1\0\0\0", 8), ""},  // no copy
        {"/play/test/", "", "text/html; charset=utf-8", "<html><head></head>test page</html>", ""},
        {"/play/alias.js", "", "text/javascript; charset=utf-8", "console.log('host');", ""},
        {"/play/host%2Ejs", "", "text/javascript; charset=utf-8", "console.log('host');", ""},
    };
    for (const served& c : cases) {
        SCOPED_TRACE(c.target + " accepting " + c.accept);
        const auto r = client->send("GET", c.target, {}, {}, {}, {{"Accept-Encoding", c.accept}});
        // Stops the test at once, since the tag of an error page would make the checks below
        // meaningless.
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.content_type, c.type);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.field("content-encoding"), c.encoding);
        // Expected on plain replies too: without it a cache could hand the br bytes to a client
        // that never asked for them.
        EXPECT_EQ(r.field("vary"), "Accept-Encoding");
        // no-cache still lets a browser keep the file, but makes it ask with the tag before each
        // reuse.
        EXPECT_EQ(r.field("cache-control"), "no-cache");
        EXPECT_EQ(r.field("x-content-type-options"), "nosniff");
        const std::string etag = r.field("etag");
        ASSERT_FALSE(etag.empty());
        // The same bytes again cost nothing; another encoding is another tag.
        const auto again = client->send("GET", c.target, {}, {}, {}, {{"Accept-Encoding", c.accept}, {"If-None-Match", etag}});
        EXPECT_EQ(again.status, 304);
        EXPECT_TRUE(again.body.empty());
        // A tag that matches nothing must bring the whole file; the inner quotes belong to the
        // tag's syntax.
        const auto other = client->send("GET", c.target, {}, {}, {}, {{"Accept-Encoding", c.accept}, {"If-None-Match", "\"x\""}});
        EXPECT_EQ(other.status, 200);
    }
    const auto plain = client->send("GET", "/play/host.js");
    const auto packed = client->send("GET", "/play/host.js", {}, {}, {}, {{"Accept-Encoding", "br"}});
    EXPECT_NE(plain.field("etag"), packed.field("etag"));
    // The length is that of the unpacked file: 20 bytes for host.js here, where the marker in the
    // br copy has 12.
    EXPECT_EQ(packed.field("x-decoded-length"), std::to_string(plain.body.size()));
    // A rebuilt file is a new tag, so a reload sees it at once.
    write_file(root / "host.js", "console.log('rebuilt, longer');");
    EXPECT_EQ(client->send("GET", "/play/host.js", {}, {}, {}, {{"If-None-Match", plain.field("etag")}}).status, 200);
    const auto head = client->send("HEAD", "/play/host.js");
    EXPECT_EQ(head.status, 200);
    // The slash matters to relative addresses in the page: host.js resolves to /host.js from
    // /play, but to /play/host.js from /play/.
    const auto bare = client->send("GET", "/play");
    EXPECT_EQ(bare.status, 301);
    EXPECT_EQ(bare.field("location"), "/play/");
}

TEST_F(web_test, no_path_leads_out_of_the_directory_or_to_what_is_not_a_file) {
    start();
    // Some of these name things that do exist. "/play/./host.js" is refused for its dot segment,
    // "/play/test" because a directory needs its final slash, and pipe.js because a plain open of
    // a pipe with no writer would wait forever. "/play//etc/passwd" leaves an absolute path after
    // the prefix, and joining that to root with the filesystem library would replace root
    // altogether.
    const char* refused[] = {
        "/play/../private/secret.txt",       "/play/..",
        "/play/%2e%2e/private/secret.txt",   "/play/%2E%2e/private/secret.txt",
        "/play/..%2fprivate%2fsecret.txt",   "/play/%2e%2e%2fprivate%2fsecret.txt",
        "/play/test/../../private/secret.txt", "/play/./host.js",
        "/play//etc/passwd",                 "/play/%2fetc%2fpasswd",
        "/play/out.txt",                     "/play/outdir/secret.txt",
        "/play/up.txt",                      "/play/.hidden",
        "/play/host.js%00.html",             "/play/..%5cprivate%5csecret.txt",
        "/play/%",                           "/play/%zz",
        "/play/pipe.js",                     "/play/test",
        "/play/missing.js",                  "/play/%252e%252e/private/secret.txt",
    };
    for (const char* target : refused) {
        SCOPED_TRACE(target);
        // Asking for copies as well takes each target through the choice of encoding, which must
        // not lead round the checks.
        const auto r = client->send("GET", target, {}, {}, {}, {{"Accept-Encoding", "br, gzip"}});
        // One status for all of them, so a reply does not tell a forbidden path from a missing
        // one.
        EXPECT_EQ(r.status, 404) << r.body;
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos);
        EXPECT_TRUE(r.json().contains("error")) << r.body;
    }
    // The rest of the API is where it was.
    EXPECT_EQ(client->send("GET", "/healthz").status, 200);
}

TEST(web_paths, a_path_is_decoded_once_and_every_segment_checked) {
    // No relative path means refused. An empty path or a final slash gets index.html added.
    // "%2e%2e%2fx" shows why segments are checked after decoding: it becomes "../x" only then.
    struct one {
        std::string encoded;
        std::optional<std::string> relative;
    } cases[] = {
        {"", "index.html"},
        {"test/", "test/index.html"},
        {"a%20b.js", "a b.js"},
        {"%252e%252e", "%2e%2e"},  // decoded once: a name, not a way up
        {"..", std::nullopt},
        {"a/../b", std::nullopt},
        {"a//b", std::nullopt},
        {"/abs", std::nullopt},
        {"%2e%2e%2fx", std::nullopt},
        {"a%5cb", std::nullopt},
        {"a%00b", std::nullopt},
        {"%4", std::nullopt},
        {".git/config", std::nullopt},
    };
    for (const one& c : cases) EXPECT_EQ(safe_relative_path(c.encoded), c.relative) << c.encoded;
    EXPECT_TRUE(accepts_encoding("gzip, br", "br"));
    EXPECT_FALSE(accepts_encoding("gzip, br;q=0", "br"));
    // A coding named outright overrides the wildcard, and 0.0 counts as zero.
    EXPECT_FALSE(accepts_encoding("*;q=0.5, br;q=0.0", "br"));
    EXPECT_TRUE(accepts_encoding("*;q=0.5", "br"));
    EXPECT_FALSE(accepts_encoding("", "br"));
    // The whole name has to match, not just its beginning.
    EXPECT_FALSE(accepts_encoding("brotli", "br"));
}

TEST_F(web_test, a_watch_address_is_the_game_page_loading_from_play_and_only_for_a_run_id) {
    start();
    // Both ids are made of valid hex digits, 32 for a player and 64 for a run.
    const std::string player(32, 'a'), run(64, 'b');
    for (const std::string& target : std::vector<std::string>{"/watch/" + player, "/watch/run/" + run}) {
        SCOPED_TRACE(target);
        const auto r = client->send("GET", target);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
        // Equal positions mean the base tag comes straight after the first head tag. It has to
        // precede anything with a relative address, which would otherwise load from under /watch/.
        EXPECT_EQ(r.body.find("<head>\n<base href=\"/play/\">"), r.body.find("<head>")) << r.body;
        EXPECT_NE(r.body.find("<title>game</title>"), std::string::npos);
    }
    // In order: 31 digits, 65 digits, none, a way up, 32 letters that are not hex, and a player's
    // id where a run's belongs.
    for (const std::string& target : std::vector<std::string>{"/watch/" + player.substr(1), "/watch/run/" + run + "0", "/watch/run/",
                                      "/watch/../play/host.js", "/watch/" + std::string(32, 'G'), "/watch/run/" + player}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(client->send("GET", target).status, 404);
    }
}

TEST(web_off, without_a_web_root_the_page_has_no_links_and_play_is_404) {
    test::running_server server{test::loopback_options("")};
    http_client client = server.client();
    EXPECT_EQ(client.send("GET", "/play/").status, 404);
    // The watch page is made from the game's index.html, so it goes away along with /play/.
    EXPECT_EQ(client.send("GET", "/watch/" + std::string(32, 'a')).status, 404);
    const auto page = client.send("GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("/watch/"), std::string::npos);
    EXPECT_EQ(page.body.find("/play/"), std::string::npos);
}

TEST_F(web_test, the_boards_page_lists_the_entries_with_watch_links_and_escapes_names) {
    start();
    const auto [id, token] = client->sign_in();
    // Holds all five characters that HTML needs escaped, in text or in a quoted attribute.
    const std::string chosen = R"(<b>&"Ace'</b>)";
    const auto named = client->send("PUT", "/v1/players/me/name", nlohmann::json{{"name", chosen}}.dump(), token);
    ASSERT_EQ(named.status, 200) << named.body;
    ASSERT_EQ(client->post_replay(token, test::test_replay(4200, "page-run")).status, 200);
    const auto page = client->send("GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_NE(page.field("content-security-policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.body.find(chosen), std::string::npos) << "a name reached the page unescaped";
    // The closing # is not in the chosen name: the server adds a suffix after it, which also shows
    // that the name was not cut.
    EXPECT_NE(page.body.find("&lt;b&gt;&amp;&quot;Ace&#39;&lt;/b&gt;#"), std::string::npos) << page.body;
    // Each row links to its own stored run.
    const auto top = client->send("GET", "/v1/leaderboards/ranking/top").json();
    // Taken from the API, so the page is compared with the ranking itself.
    const std::string run_id = top["entries"][0]["run_id"];
    EXPECT_NE(page.body.find("href=\"/watch/run/" + run_id + "\""), std::string::npos) << page.body;
    for (const char* heading : {"ALL TIME", "THIS WEEK", "TODAY", "LEVEL 1", "LEVEL 8"})
        EXPECT_NE(page.body.find(std::string(">") + heading), std::string::npos) << heading;
    // The brackets make the score the whole text of an element; bare digits could turn up inside
    // an id.
    EXPECT_NE(page.body.find(">4200<"), std::string::npos);
    EXPECT_NE(page.body.find("name=\"viewport\""), std::string::npos);
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
}

TEST(board_page, rows_link_to_their_run_and_level_boards_show_times) {
    board_page_section level;
    level.board = "level-3";
    board_page_row row;
    // Ranks count from 0 in the row, so this one is shown as 2.
    row.rank = 1;
    row.player_id = std::string(32, 'c');
    row.player_name = "Zoë#0001";
    row.score = 77;
    row.run_id = std::string(64, 'd');
    // 83456 ms is 1 min 23.456 s. The page cuts to tenths, giving 1:23.4, where rounding would
    // give 1:23.5.
    row.time_ms = 83456;
    level.rows.push_back(row);
    // Left without rows on purpose, to bring out the text for an empty board.
    board_page_section today;
    today.board = "daily";
    today.period = "2027-01-04";
    const std::string html = board_page_html({level, today}, {});
    EXPECT_NE(html.find("LEVEL 3"), std::string::npos);
    EXPECT_NE(html.find("href=\"/watch/run/" + row.run_id + "\""), std::string::npos);
    EXPECT_NE(html.find(">2<"), std::string::npos);  // ranks are shown from 1
    EXPECT_NE(html.find("1:23.4"), std::string::npos);
    EXPECT_NE(html.find("TODAY <span class=\"period\">2027-01-04</span>"), std::string::npos);
    EXPECT_NE(html.find("No runs yet."), std::string::npos);
    EXPECT_EQ(board_title("weekly"), "THIS WEEK");
}

} // namespace
} // namespace srv

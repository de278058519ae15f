#!/usr/bin/env python3
"""The desktop client against a leaderboard server that misbehaves on purpose.

For each row of the table a small HTTP server of our own starts on
127.0.0.1 (a free port, its own thread), answering every request the way
the row says: stalls, resets, 5xx, 429, garbage, wrong-typed JSON, HTML
pages with 200, redirects, 413, huge rank numbers, and the server's own
well-formed answers. The game starts with a kept sign-in for that server
and a run queued for posting, reaches the menu (which posts the run) and
opens the leaderboard pop-up. After each row the test checks that the
queued run is still there or correctly gone, and that the pop-up says what
is true: the OFFLINE mark exactly when no answer came from a server,
LOADING only while something is on its way, no rows or rank made up from
an answer that is not the server's.

Usage: misbehaving_server.py GAME. Loopback only; every server stops when
its row is done, and a stalled answer is given up after 75 s.
"""
import concurrent.futures
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

GAME = sys.argv[1]
STALL_S = 75  # longer than the game's longest time-out (60 s for a post)
ENTRY = {"player_id": "p1", "player_name": "Tester#0042", "rank": 4, "score": 100}
BOARD = {"entries": [{"player_id": "p9", "player_name": "Alpha#0001", "rank": 0, "score": 900},
                     dict(ENTRY)]}


def js(status, body, extra=()):
    return status, "application/json", json.dumps(body).encode(), list(extra)


def html(status, text="<!doctype html><title>Sign in to the hotel Wi-Fi</title><p>Welcome"):
    return status, "text/html", text.encode(), []


def normal(method, path):
    """The server's own answers, where a row leaves a route alone."""
    if path.startswith("/v1/leaderboards/ranking/scores"):
        return js(200, {"score": 100, "rank": 4})
    if path.startswith("/v1/leaderboards/ranking/me"):
        return js(200, ENTRY)
    if path.startswith("/v1/leaderboards/ranking/top"):
        return js(200, BOARD)
    if path == "/v1/players/me/name":
        return js(200, {"player_name": ENTRY["player_name"]})
    return js(404, {"error": "not found"})


def posts_only(answer):
    """The row's answer for the score post; the server's own for the rest."""
    return lambda m, p: answer if p.startswith("/v1/leaderboards/ranking/scores") else normal(m, p)


def everywhere(answer):
    return lambda m, p: answer


HUGE = 2147483647
# name, how requests are answered, run still queued, OFFLINE shown, rows and rank shown
ROWS = [
    ("taken", posts_only(js(200, {"score": 100, "rank": 4})), False, False, True),
    ("refused: does not verify", posts_only(js(422, {"error": "replay does not reproduce its score"})), False, False, True),
    ("refused: already posted", posts_only(js(409, {"error": "run already posted"})), False, False, True),
    ("500 of the server", everywhere(js(500, {"error": "internal error"})), True, False, False),
    ("503 of the server", everywhere(js(503, {"error": "busy"}, [("Retry-After", "5")])), True, False, False),
    ("429", everywhere(js(429, {"error": "too many requests"}, [("Retry-After", "30")])), True, False, False),
    ("502 page of a proxy", everywhere(html(502, "<html><body>502 Bad Gateway</body></html>")), True, True, False),
    ("captive portal, 200", everywhere(html(200)), True, True, False),
    ("garbage, 200", everywhere((200, "application/json", b"\x00\xffnot json{{", [])), True, True, False),
    ("wrong-typed JSON", everywhere(js(200, {"score": "100", "rank": "4", "entries": "none",
                                             "player_id": 7, "player_name": None})), True, False, False),
    ("redirect", everywhere((302, "text/html", b"", [("Location", "http://127.0.0.1:9/v1/players")])), True, True, False),
    ("413 of a proxy", posts_only(html(413, "<html>413 Request Entity Too Large</html>")), True, False, True),
    ("huge rank", lambda m, p: js(200, {"score": 100, "rank": HUGE}) if "scores" in p else
        js(200, dict(ENTRY, rank=HUGE)) if p.endswith("/me") else normal(m, p), True, False, "rows"),
    ("reset", "reset", True, True, False),
    ("stall", "stall", True, True, False),
]


class server:
    """A one-row HTTP server on loopback, a thread per connection."""

    def __init__(self, answer):
        self.answer = answer
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.done = threading.Event()
        self.requests = []
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while not self.done.is_set():
            try:
                conn, _ = self.sock.accept()
            except socket.timeout:
                continue
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()
        self.sock.close()

    def read_request(self, conn):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(65536)
            if not chunk:
                return None
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        method, path, _ = lines[0].split(" ", 2)
        length = 0
        for line in lines[1:]:
            if line.lower().startswith("content-length:"):
                length = int(line.split(":", 1)[1])
        while len(body) < length:
            chunk = conn.recv(65536)
            if not chunk:
                break
            body += chunk
        return method, path

    def serve(self, conn):
        conn.settimeout(STALL_S + 5)
        try:
            while not self.done.is_set():
                req = self.read_request(conn)
                if req is None:
                    return
                self.requests.append(req)
                if self.answer == "reset":
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                    return
                if self.answer == "stall":
                    self.done.wait(STALL_S)
                    return
                status, ctype, body, extra = self.answer(*req)
                head = [f"HTTP/1.1 {status} X", f"Content-Type: {ctype}", f"Content-Length: {len(body)}"]
                head += [f"{k}: {v}" for k, v in extra]
                conn.sendall(("\r\n".join(head) + "\r\n\r\n").encode() + body)
        except OSError:
            pass
        finally:
            conn.close()

    def stop(self):
        self.done.set()


def play(row, run_bytes, work):
    name, answer, queued, offline, shown = row
    srv = server(answer)
    url = f"http://127.0.0.1:{srv.port}"
    # A folder of its own: a port freed by an earlier row may come again.
    data = tempfile.mkdtemp(prefix=f"{srv.port}-", dir=work)
    account = {"accounts": [{"server": url, "player_id": "p1", "token": "a" * 64}]}
    with open(os.path.join(data, "online_account.json"), "w") as f:
        json.dump(account, f)
    with open(os.path.join(data, "online_post.ppr"), "wb") as f:
        f.write(run_bytes)
    script = os.path.join(data, "input.txt")
    with open(script, "w") as f:
        f.write("8 press ad_close\n9 press bt_ranking\n")
    dump = os.path.join(data, "dump.json")
    try:
        subprocess.run([GAME, "--headless", "--scene", "splash", "--seconds", "12", "--data-dir", data,
                        "--server", url, "--set", "nome=Tester", "--set", "gravou=1", "--set", "highscore=100",
                        "--input", script, "--dump-at", "11.5", "--dump", dump,
                        "--log", os.path.join(data, "log.txt")],
                       check=True, timeout=200, stdout=subprocess.DEVNULL)
    finally:
        srv.stop()
    problems = []
    log = open(os.path.join(data, "log.txt"), errors="replace").read()
    if os.path.exists(os.path.join(data, "online_post.ppr")) != queued:
        problems.append("the run should be " + ("still queued" if queued else "gone"))
    if "a" * 64 in log:
        problems.append("the token was logged")
    objects = {o["name"]: o for o in json.loads(open(dump).readline())["objects"]}
    text = lambda n: objects[n].get("text", "")
    if objects["offline"]["active"] != offline:
        problems.append(f"OFFLINE is {'shown' if objects['offline']['active'] else 'hidden'}")
    if objects["loading"]["active"]:
        problems.append("LOADING shows though nothing is on its way")
    rows_wanted = shown in (True, "rows")
    if (text("nome1") == "Alpha#0001") != rows_wanted:
        problems.append(f"row 1 shows {text('nome1')!r}")
    rank_wanted = "5" if shown is True else "-"
    if text("posicaoatual") != rank_wanted:
        problems.append(f"the rank shows {text('posicaoatual')!r}, not {rank_wanted!r}")
    if any(p.startswith("/v1/players") and m == "POST" and p == "/v1/players" for m, p in srv.requests):
        problems.append("signed in afresh though the kept sign-in was never refused")
    return name, problems, log


def main():
    work = tempfile.mkdtemp(prefix="pp-misbehaving-")
    try:
        run = os.path.join(work, "run.ppr")
        subprocess.run([GAME, "--headless", "--scene", "fase1", "--bot", "--seconds", "8", "--record", run],
                       check=True, timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run_bytes = open(run, "rb").read()
        failed = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for name, problems, log in pool.map(lambda r: play(r, run_bytes, work), ROWS):
                if problems:
                    failed += 1
                    print(f"FAIL {name}: " + "; ".join(problems), file=sys.stderr)
                    print("  log: " + " | ".join(l for l in log.splitlines() if "Ad" not in l)[-1500:], file=sys.stderr)
                else:
                    print(f"ok   {name}")
        return 1 if failed else 0
    finally:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())

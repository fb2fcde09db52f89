#!/usr/bin/env python3
"""Kills the headless host with SIGKILL at random moments while it saves settings (nicknames, coins)
and the store file (purchases, selections); every restart must load, and every value must be the one
saved before the interrupted command or the one that command saves, never a default, never lost.

usage: kill_test.py HEADLESS_HOST WORK_DIR [RUNS] [SEED]
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import threading

host, work = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 100
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 20)
shutil.rmtree(work, ignore_errors=True)
data = os.path.join(work, "data")
os.makedirs(data)


class Killed(Exception):
    pass


class Host:
    def __init__(self, seed):
        self.proc = subprocess.Popen([host, "--data-dir", data, "--seed", str(seed)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1)

    def send(self, cmd):
        if os.environ.get("KILL_TEST_TRACE"):
            print(json.dumps(cmd), file=sys.stderr)
        try:
            self.proc.stdin.write(json.dumps(cmd) + "\n")
            self.proc.stdin.flush()
            line = self.proc.stdout.readline()
        except (BrokenPipeError, OSError):
            raise Killed()
        if not line:
            raise Killed()
        return json.loads(line)

    def loaded_state(self):
        """The state once the game scene has loaded (before that the game fields read empty)."""
        for _ in range(20):
            self.send({"cmd": "wait", "seconds": 0.5})
            state = self.state()
            if state.get("page") and state.get("nickname"):
                return state
        raise AssertionError("the game scene did not load")

    def state(self):
        answer = self.send({"cmd": "state"})
        assert answer.get("ok"), answer
        return answer["state"]

    def kill(self):
        try:
            self.proc.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        self.proc.wait()


def fields(state):
    store = state.get("store") or {}
    return {"nickname": state["nickname"], "coins": state["coins"], "unlocked": list(store.get("unlocked", [])),
            "skin": store.get("selectedSkinId"), "hat": store.get("selectedHatId"),
            "consent": (state.get("ads") or {}).get("consent")}


failures = []
# What the last run saw last (every value saved), and what its interrupted command might have saved.
saved = None
pending = {}


def check(run, now):
    if saved is None:
        return
    for key, value in now.items():
        allowed = [saved[key]] + pending.get(key, [])
        if key == "coins" and "coins_range" in pending:
            lo, hi = pending["coins_range"]
            if lo <= value <= hi:
                continue
        if key == "unlocked" and "unlock_more" in pending:
            if value[:len(saved[key])] == saved[key] and len(value) <= len(saved[key]) + 1:
                continue
        if key in ("skin", "hat") and pending.get("select_any_unlocked") and value in now["unlocked"]:
            continue
        if value not in allowed:
            failures.append(f"run {run}: {key} is {value!r} after the restart, expected one of {allowed!r} (saved {saved}, now {now})")


def play(h, run):
    """Changes nicknames, plays a little and buys or selects in the store, noting what each command may save."""
    global saved, pending
    state = h.state()
    if (state.get("ads") or {}).get("consentPanel"):
        pending = {"consent": [False]}
        answer = h.send({"cmd": "press", "button": "SetGDPRStateButton", "state": False})
        assert answer.get("ok"), answer
        saved = fields(h.state())
        pending = {}
    while True:
        action = rng.choice(["nickname", "nickname", "match", "store"])
        if action == "nickname":
            name = f"Kill{run}x{rng.randrange(100000)}"
            pending = {"nickname": [name]}
            h.send({"cmd": "nickname", "text": name})
        elif action == "match":
            pending = {"coins_range": (saved["coins"], 10**9)}
            if h.send({"cmd": "press", "button": "TapToPlayButton"}).get("ok"):
                h.send({"cmd": "autoplay", "on": True})
                for _ in range(60):
                    h.send({"cmd": "wait", "seconds": 2})
                    if h.state()["page"] in ("UIComplete", "UIGameOver"):
                        break
                h.send({"cmd": "wait", "seconds": 2})
                for button in ("NextButton", "NoThanksButton", "HomeButton"):
                    if h.send({"cmd": "press", "button": button}).get("ok"):
                        break
                h.send({"cmd": "wait", "seconds": 2})
        else:
            # Coins may still be counting up from the last match while the store buys.
            pending = {"coins_range": (0, 10**9), "unlock_more": True, "select_any_unlocked": True}
            h.send({"cmd": "press", "button": "StoreButton"})
            h.send({"cmd": "wait", "seconds": 1})
            if saved["unlocked"] and rng.random() < 0.5:
                h.send({"cmd": "press", "button": "StoreItemUI", "product": rng.choice(saved["unlocked"])})
            else:
                h.send({"cmd": "press", "button": "UnlockRandomButton"})
                h.send({"cmd": "wait", "seconds": 4})
            h.send({"cmd": "press", "button": "CloseStoreButton"})
            h.send({"cmd": "wait", "seconds": 1})
        saved = fields(h.state())
        pending = {}


for run in range(runs):
    h = Host(run + 1)
    try:
        now = fields(h.loaded_state())
    except Killed:
        failures.append(f"run {run}: the restart did not come up")
        break
    check(run, now)
    saved, pending = now, {}
    timer = threading.Timer(rng.uniform(0.05, 0.8), h.kill)
    timer.start()
    try:
        play(h, run)
    except Killed:
        pass
    timer.cancel()
    h.close()
    if failures:
        break

# The last restart loads too and reads what the last run saved.
h = Host(runs + 1)
try:
    check(runs, fields(h.loaded_state()))
    h.send({"cmd": "quit"})
except Killed:
    failures.append("the final restart did not come up")
h.close()
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print(f"kill test: {runs} runs killed while saving; every restart kept the old or the new values "
      f"(last: {saved['nickname']}, {saved['coins']} coins, {len(saved['unlocked'])} unlocked)")

# Ends the server when the test that started it goes away: its stdin closes then, whether the
# test stopped it or died.
import os
import sys
import threading


def exit_when_stdin_closes():
    def watch():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()

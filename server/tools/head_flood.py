#!/usr/bin/env python3
"""Peak memory of a kaloa-server that is sent a request head that never ends.

    python3 server/tools/head_flood.py build/kaloa-server [MiB]

Starts the server on a free loopback port, sends up to MiB (default 64) of
header lines on one connection and prints the server's peak resident size.
"""
import re
import socket
import subprocess
import sys
import time

binary = sys.argv[1]
limit = int(sys.argv[2]) if len(sys.argv) > 2 else 64
server = subprocess.Popen([binary, "--port", "0", "--content", "/nonexistent"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
try:
    port = int(re.search(r":(\d+)/", server.stdout.readline()).group(1))
    conn = socket.create_connection(("127.0.0.1", port))
    conn.settimeout(5)
    conn.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
    chunk = b"".join(b"X-Flood-%d: %s\r\n" % (i, b"f" * 1000) for i in range(64))
    sent = 0
    try:
        while sent < (limit << 20):
            conn.sendall(chunk)
            sent += len(chunk)
    except OSError:
        pass  # the server closed the connection
    time.sleep(0.5)
    with open("/proc/%d/status" % server.pid) as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM"))
    print("sent %.1f MiB of header lines; server peak RSS %.1f MiB" % (sent / 1048576, peak / 1024))
finally:
    server.terminate()
    server.wait()

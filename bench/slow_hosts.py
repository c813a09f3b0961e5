#!/usr/bin/env python3
"""slow_hosts.py FIRST_PORT HOSTS DELAY_MS: HOSTS small HTTP/1.1 servers on
127.0.0.1, ports FIRST_PORT onwards (each port a host of its own to a
client), answering every request DELAY_MS milliseconds late with a short
page. It notes the most requests any one port had at once and prints it
when it ends (SIGTERM)."""
import asyncio, signal, sys

first = int(sys.argv[1])
hosts = int(sys.argv[2])
delay = int(sys.argv[3]) / 1000.0
body = b"<html><title>ok</title></html>"
busy = {}
peak = 0


async def serve(port, reader, writer):
    global peak
    try:
        while True:
            await reader.readuntil(b"\r\n\r\n")
            busy[port] = busy.get(port, 0) + 1
            peak = max(peak, busy[port])
            await asyncio.sleep(delay)
            busy[port] -= 1
            writer.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                         b"Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n" % len(body) + body)
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError, ValueError):
        pass
    finally:
        writer.close()


async def main():
    servers = []
    for port in range(first, first + hosts):
        servers.append(await asyncio.start_server(
            lambda r, w, p=port: serve(p, r, w), "127.0.0.1", port, backlog=64))
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    print("ready", flush=True)
    await stop.wait()
    print("peak per host:", peak, flush=True)

asyncio.run(main())

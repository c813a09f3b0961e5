#!/usr/bin/env python3
"""slow_server.py ROOT PORT DELAY_MS: a static HTTP/1.1 server on 127.0.0.1
that answers every request DELAY_MS milliseconds late, as a distant server
would, so that time spent waiting on the network can be measured."""
import asyncio, email.utils, mimetypes, os, sys

root = os.path.realpath(sys.argv[1])
port = int(sys.argv[2])
delay = int(sys.argv[3]) / 1000.0


def resolve(target):
    path = target.split("?", 1)[0].split("#", 1)[0]
    if path.endswith("/"):
        path += "index.html"
    full = os.path.realpath(os.path.join(root, path.lstrip("/")))
    if not full.startswith(root + os.sep) or not os.path.isfile(full):
        return None
    return full


async def serve(reader, writer):
    try:
        while True:
            head = await reader.readuntil(b"\r\n\r\n")
            line = head.split(b"\r\n", 1)[0].decode("latin-1")
            method, target, _ = line.split(" ", 2)
            await asyncio.sleep(delay)
            full = resolve(target)
            if full is None:
                body, status, ctype, extra = b"not found", "404 Not Found", "text/plain", ""
            else:
                with open(full, "rb") as f:
                    body = f.read()
                status = "200 OK"
                ctype = mimetypes.guess_type(full)[0] or "application/octet-stream"
                extra = "Last-Modified: %s\r\n" % email.utils.formatdate(os.path.getmtime(full), usegmt=True)
            header = ("HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n%s\r\n"
                      % (status, ctype, len(body), extra)).encode("latin-1")
            writer.write(header + (body if method != "HEAD" else b""))
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError, ValueError):
        pass
    finally:
        writer.close()


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", port, backlog=256)
    async with server:
        await server.serve_forever()

asyncio.run(main())

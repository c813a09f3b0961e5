#!/usr/bin/env python3
"""hostile_server.py PORT: an HTTP server on 127.0.0.1 with one trap per
folder. "/TRAP/" is a page that links "/TRAP/x"; the link misbehaves:

  endless-page      an HTML page sent without end, as fast as it is read
  endless-resource  a file of unknown length sent without end
  drip-headers      the answer's head, one byte a second
  drip-body         a body announced as 1 MB, one byte a second
  silent            nothing at all, the connection held open
  short-body        1,000 of the 1,000,000 bytes announced, then the end
"""
import asyncio, sys

port = int(sys.argv[1])
BLOCK = b"<p>" + b"x" * 65530 + b"</p>"


def head(status, headers):
    lines = ["HTTP/1.1 " + status] + headers
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


def start_page(trap):
    target = "/%s/x%s" % (trap, ".bin" if trap == "endless-resource" else ".html")
    body = ('<html><head><title>%s</title></head><body><a href="%s">x</a></body></html>'
            % (trap, target)).encode("latin-1")
    return head("200 OK", ["Content-Type: text/html", "Content-Length: %d" % len(body),
                           "Connection: close"]) + body


async def drip(writer, data):
    for i in range(len(data)):
        writer.write(data[i:i + 1])
        await writer.drain()
        await asyncio.sleep(1)


async def endless(writer, content_type):
    writer.write(head("200 OK", ["Content-Type: " + content_type, "Transfer-Encoding: chunked"]))
    chunk = b"%x\r\n" % len(BLOCK) + BLOCK + b"\r\n"
    while True:
        writer.write(chunk)
        await writer.drain()


async def trap(writer, name):
    if name == "endless-page":
        await endless(writer, "text/html")
    elif name == "endless-resource":
        await endless(writer, "application/octet-stream")
    elif name == "drip-headers":
        await drip(writer, b"HTTP/1.1 200 OK\r\n" + b"X-Drip: a\r\n" * 100000)
    elif name == "drip-body":
        writer.write(head("200 OK", ["Content-Type: text/html", "Content-Length: 1000000"]))
        await drip(writer, b"x" * 1000000)
    elif name == "silent":
        await asyncio.sleep(86400)
    elif name == "short-body":
        writer.write(head("200 OK", ["Content-Type: text/html", "Content-Length: 1000000"]) + b"<html>" + b"x" * 994)
        await writer.drain()


async def serve(reader, writer):
    try:
        request = await reader.readuntil(b"\r\n\r\n")
        path = request.split(b"\r\n", 1)[0].split(b" ")[1].decode("latin-1")
        parts = path.strip("/").split("/")
        if len(parts) == 1 and path.endswith("/"):
            writer.write(start_page(parts[0]))
            await writer.drain()
        elif len(parts) == 2:
            await trap(writer, parts[0])
        else:
            writer.write(head("404 Not Found", ["Content-Length: 0", "Connection: close"]))
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError, IndexError, ValueError):
        pass
    finally:
        writer.close()


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", port, backlog=64)
    async with server:
        await server.serve_forever()

asyncio.run(main())

#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 at a free port and prints the address.

Usage: serve.py FOLDER [--port-file FILE] [--isolated]
Text, scripts and the .wasm go out gzip-compressed to a browser that takes gzip (the .wasm as
application/wasm, so that the browser compiles it while it arrives). Nothing is used from a
cache without asking: every response says no-cache, and a browser that asks again with the
ETag it has gets 304 while the file is unchanged, so a rebuilt page is the one that loads.
"""
import argparse
import email.utils
import functools
import gzip
import http
import http.server
import os
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".md": "text/markdown; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".gif": "image/gif",
    ".ico": "image/x-icon",
    ".qba": "application/octet-stream",
}
# What gzip makes smaller; pictures are compressed already.
COMPRESSIBLE = {".wasm", ".js", ".mjs", ".html", ".css", ".json", ".md", ".txt", ".svg", ".qba"}


def accepts_gzip(header):
    """Whether an Accept-Encoding header lets the response be gzip-compressed."""
    chosen = None
    anything = None
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        quality = 1.0
        for field in fields[1:]:
            key, _, value = field.partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name in ("gzip", "x-gzip"):
            chosen = quality > 0
        elif name == "*":
            anything = quality > 0
    if chosen is not None:
        return chosen
    return bool(anything)


class Compressed:
    """The gzip-compressed bytes of files, made once per version of a file."""

    def __init__(self):
        self._lock = threading.Lock()
        self._made = {}

    def get(self, path, version, body):
        with self._lock:
            made = self._made.get(path)
            if made and made[0] == version:
                return made[1]
        # mtime=0: the same file always compresses to the same bytes.
        packed = gzip.compress(body, compresslevel=9, mtime=0)
        with self._lock:
            self._made[path] = (version, packed)
        return packed

    def warm(self, folder):
        """Compresses the folder's files ahead of the first request for them."""
        for base, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(base, name)
                if os.path.splitext(name)[1].lower() not in COMPRESSIBLE:
                    continue
                try:
                    with open(path, "rb") as f:
                        self.get(path, version_of(os.fstat(f.fileno())), f.read())
                except OSError:
                    pass  # asked for later, it gets its answer then


def version_of(status):
    """What tells one version of a file from another: a rebuild changes at least one of these."""
    return (status.st_mtime_ns, status.st_size, status.st_ino)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open: the page's files come one after the other over the same one.
    protocol_version = "HTTP/1.1"
    # The headers and the body are two writes: without this the second waits for an ACK.
    disable_nagle_algorithm = True
    compressed = Compressed()
    isolated = False

    def do_GET(self):
        self._send(with_body=True)

    def do_HEAD(self):
        self._send(with_body=False)

    def _send(self, with_body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].split("#", 1)[0].endswith("/"):
                # A folder without its slash: the same redirect as the standard handler.
                return super().do_GET() if with_body else super().do_HEAD()
            path = os.path.join(path, "index.html")
        try:
            with open(path, "rb") as f:
                status = os.fstat(f.fileno())
                body = f.read()
        except (FileNotFoundError, IsADirectoryError, NotADirectoryError):
            return self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
        except OSError:
            return self.send_error(http.HTTPStatus.FORBIDDEN, "Cannot read the file")
        extension = os.path.splitext(path)[1].lower()
        compressible = extension in COMPRESSIBLE
        version = version_of(status)
        encoding = None
        if compressible and accepts_gzip(self.headers.get("Accept-Encoding")):
            packed = self.compressed.get(path, version, body)
            if len(packed) < len(body):
                body = packed
                encoding = "gzip"
        # One tag for each version of the file and each encoding of it.
        tag = '"%x-%x-%x%s"' % (status.st_mtime_ns, status.st_size, status.st_ino,
                                "-gzip" if encoding else "")
        asked = self.headers.get("If-None-Match")
        unchanged = asked is not None and (
            asked.strip() == "*" or tag in [t.strip() for t in asked.split(",")])
        self.send_response(http.HTTPStatus.NOT_MODIFIED if unchanged else http.HTTPStatus.OK)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        if unchanged:
            self.end_headers()
            return
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port-file")
    # The page isolated from other sites gets the browser's fine clock (5 µs instead of 100 µs),
    # which the page benchmark reads; a browser starts an isolated page a little later.
    parser.add_argument("--isolated", action="store_true")
    args = parser.parse_args()
    PageHandler.isolated = args.isolated
    if not os.path.isdir(args.folder):
        print(f"serve.py: {args.folder} is not a folder", file=sys.stderr)
        return 2
    threading.Thread(target=PageHandler.compressed.warm, args=(args.folder,), daemon=True).start()
    handler = functools.partial(PageHandler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    port = server.server_address[1]
    if args.port_file:
        # Written whole under another name first: whoever waits for the file reads a whole line.
        with open(args.port_file + ".part", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".part", args.port_file)
    print(f"vgasprite: serving the page at http://127.0.0.1:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

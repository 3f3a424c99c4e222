#!/usr/bin/env python3
"""web/serve.py as a browser meets it: gzip where asked for (and only there), the types, the
caching headers, 304 for an unchanged file and the new bytes for a rebuilt one, no file from
outside the folder, and the isolation headers only with --isolated.

    python3 tests/web/serve_test.py
"""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "web", "serve.py")

# Compressible files big enough for gzip to win, and one that is not worth compressing.
SCRIPT = b"function f() { return 1; }\n" * 400
WASM = b"\0asm\1\0\0\0" + bytes(range(256)) * 40
PAGE = b"<!doctype html><title>t</title>" + b"<p>hello</p>" * 100
PICTURE = bytes(range(256)) * 4


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = os.path.join(cls.folder.name, "site")
        os.mkdir(root)
        os.mkdir(os.path.join(root, "sub"))
        cls.root = root
        for name, body in [("index.html", PAGE), ("app.js", SCRIPT), ("app.wasm", WASM),
                           ("shot.png", PICTURE), ("sub/index.html", PAGE)]:
            with open(os.path.join(root, name), "wb") as f:
                f.write(body)
        with open(os.path.join(cls.folder.name, "secret.txt"), "wb") as f:
            f.write(b"outside the folder")
        port_file = os.path.join(cls.folder.name, "port")
        cls.server = subprocess.Popen(
            [sys.executable, SERVE, root, "--port-file", port_file],
            stdout=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.025)
        with open(port_file) as f:
            cls.port = int(f.read())

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.folder.cleanup()

    def get(self, path, method="GET", **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request(method, path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_compressed_only_where_the_browser_takes_gzip(self):
        cases = [
            # (path, Accept-Encoding, gzip expected, file bytes, type)
            ("/app.js", "gzip, deflate, br", True, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.wasm", "gzip", True, WASM, "application/wasm"),
            ("/", "br;q=1.0, gzip;q=0.5", True, PAGE, "text/html; charset=utf-8"),
            ("/app.js", "*", True, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.js", None, False, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.js", "br", False, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.js", "gzip;q=0", False, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.js", "*, gzip;q=0", False, SCRIPT, "text/javascript; charset=utf-8"),
            ("/app.wasm", "identity", False, WASM, "application/wasm"),
            ("/shot.png", "gzip", False, PICTURE, "image/png"),
        ]
        for path, accept, compressed, expected, kind in cases:
            with self.subTest(path=path, accept=accept):
                headers = {"Accept-Encoding": accept} if accept is not None else {}
                response, body = self.get(path, **headers)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type"), kind)
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                self.assertEqual(response.getheader("X-Content-Type-Options"), "nosniff")
                if compressed:
                    self.assertEqual(response.getheader("Content-Encoding"), "gzip")
                    self.assertLess(len(body), len(expected))
                    body = gzip.decompress(body)
                else:
                    self.assertIsNone(response.getheader("Content-Encoding"))
                self.assertEqual(body, expected)
                if path != "/shot.png":
                    self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_head_gives_the_headers_of_get_without_a_body(self):
        get, get_body = self.get("/app.wasm", **{"Accept-Encoding": "gzip"})
        head, head_body = self.get("/app.wasm", method="HEAD", **{"Accept-Encoding": "gzip"})
        self.assertEqual(head.status, 200)
        self.assertEqual(head_body, b"")
        for name in ("Content-Type", "Content-Length", "Content-Encoding", "ETag", "Vary"):
            self.assertEqual(head.getheader(name), get.getheader(name), name)

    def test_unchanged_file_is_304_and_a_rebuilt_one_is_sent_anew(self):
        path = os.path.join(self.root, "rebuilt.js")
        with open(path, "wb") as f:
            f.write(SCRIPT)
        first, _ = self.get("/rebuilt.js", **{"Accept-Encoding": "gzip"})
        tag = first.getheader("ETag")
        plain, _ = self.get("/rebuilt.js")
        self.assertNotEqual(plain.getheader("ETag"), tag, "one tag for two encodings")
        again, body = self.get("/rebuilt.js", **{"Accept-Encoding": "gzip", "If-None-Match": tag})
        self.assertEqual(again.status, 304)
        self.assertEqual(body, b"")
        self.assertEqual(again.getheader("ETag"), tag)
        # The plain copy's tag does not stand for the compressed one.
        other, _ = self.get("/rebuilt.js", **{"Accept-Encoding": "gzip",
                                              "If-None-Match": plain.getheader("ETag")})
        self.assertEqual(other.status, 200)
        changed = SCRIPT.replace(b"1", b"2")
        with open(path, "wb") as f:
            f.write(changed)
        stamp = time.time() + 5  # a rebuild a moment later
        os.utime(path, (stamp, stamp))
        new, body = self.get("/rebuilt.js", **{"Accept-Encoding": "gzip", "If-None-Match": tag})
        self.assertEqual(new.status, 200)
        self.assertNotEqual(new.getheader("ETag"), tag)
        self.assertEqual(gzip.decompress(body), changed)

    def test_folders_missing_files_and_paths_outside(self):
        response, body = self.get("/sub/")
        self.assertEqual((response.status, body), (200, PAGE))
        response, _ = self.get("/sub")
        self.assertEqual(response.status, 301)
        self.assertEqual(response.getheader("Location"), "/sub/")
        for path in ("/missing.js", "/../secret.txt", "/sub/../../secret.txt",
                     "/%2e%2e/secret.txt"):
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"outside the folder", body)

    def test_isolation_only_when_asked_for(self):
        response, _ = self.get("/")
        self.assertIsNone(response.getheader("Cross-Origin-Opener-Policy"))
        port_file = os.path.join(self.folder.name, "isolated-port")
        server = subprocess.Popen(
            [sys.executable, SERVE, self.root, "--port-file", port_file, "--isolated"],
            stdout=subprocess.DEVNULL)
        try:
            for _ in range(200):
                if os.path.exists(port_file):
                    break
                time.sleep(0.025)
            with open(port_file) as f:
                port = int(f.read())
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            connection.request("GET", "/app.wasm")
            isolated = connection.getresponse()
            isolated.read()
            connection.close()
            self.assertEqual(isolated.getheader("Cross-Origin-Opener-Policy"), "same-origin")
            self.assertEqual(isolated.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        finally:
            server.terminate()
            server.wait()

    def test_one_connection_serves_one_request_after_another(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            for path in ("/", "/app.js", "/app.wasm", "/missing.js", "/app.js"):
                connection.request("GET", path, headers={"Accept-Encoding": "gzip"})
                response = connection.getresponse()
                response.read()
                self.assertIn(response.status, (200, 404), path)
        finally:
            connection.close()


if __name__ == "__main__":
    unittest.main()

"""A minimal client for a headless Chromium's DevTools protocol.

Only what the report check needs: start the browser on a throw-away profile,
open a WebSocket to its page target (RFC 6455, written with the standard
library), send commands and wait for their replies or for events. Every call
has a deadline, so a browser that hangs fails the check instead of blocking it.
"""

import base64
import hashlib
import http.client
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse

WEBSOCKET_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


class DevToolsError(Exception):
    """The browser did not start, answer or behave as the protocol says."""


def find_chromium():
    """Returns the path of a Chromium binary, or None when there is none.

    CHROMIUM in the environment wins; otherwise chromium and chromium-browser
    are looked up on PATH.
    """
    configured = os.environ.get("CHROMIUM")
    if configured:
        return shutil.which(configured)
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class WebSocket:
    """A client WebSocket over a plain TCP connection, text frames only."""

    def __init__(self, url, timeout):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise DevToolsError(f"unexpected WebSocket URL {url}")
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        self.buffer = b""
        key = base64.b64encode(os.urandom(16))
        path = parts.path + (f"?{parts.query}" if parts.query else "")
        request = (
            f"GET {path} HTTP/1.1\r\n"
            f"Host: {parts.hostname}:{parts.port}\r\n"
            "Upgrade: websocket\r\n"
            "Connection: Upgrade\r\n"
            f"Sec-WebSocket-Key: {key.decode()}\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n"
        )
        self.sock.sendall(request.encode())
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if not lines[0].startswith("HTTP/1.1 101"):
            raise DevToolsError(f"WebSocket handshake refused: {lines[0]}")
        expected = base64.b64encode(hashlib.sha1(key + WEBSOCKET_GUID).digest()).decode()
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        if headers.get("sec-websocket-accept") != expected:
            raise DevToolsError("WebSocket handshake: wrong Sec-WebSocket-Accept")

    def _fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise DevToolsError("the browser closed the DevTools connection")
        self.buffer += chunk

    def _take(self, count):
        while len(self.buffer) < count:
            self._fill()
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def _send_frame(self, opcode, payload):
        # Client frames are always masked (RFC 6455, 5.3).
        header = bytes([0x80 | opcode])
        length = len(payload)
        if length < 126:
            header += bytes([0x80 | length])
        elif length < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack("!H", length)
        else:
            header += bytes([0x80 | 127]) + struct.pack("!Q", length)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send_text(self, text):
        self._send_frame(0x1, text.encode("utf-8"))

    def receive_text(self):
        """Returns the next text message, answering pings on the way."""
        message = b""
        while True:
            first, second = self._take(2)
            fin, opcode = first & 0x80, first & 0x0F
            length = second & 0x7F
            if length == 126:
                (length,) = struct.unpack("!H", self._take(2))
            elif length == 127:
                (length,) = struct.unpack("!Q", self._take(8))
            mask = self._take(4) if second & 0x80 else None
            payload = self._take(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            if opcode == 0x8:
                raise DevToolsError("the browser closed the DevTools connection")
            message += payload
            if fin:
                return message.decode("utf-8")

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Browser:
    """A headless Chromium on a fresh profile, with one page to drive.

    Use as a context manager: leaving it closes the browser and removes the
    profile directory.
    """

    def __init__(self, chromium, timeout=60.0):
        self.chromium = chromium
        self.timeout = timeout
        self.process = None
        self.socket = None
        self.profile = None
        self.next_id = 0
        self.events = []

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="tollvane-chromium-")
        args = [
            self.chromium,
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-sync",
            "--disable-component-update",
            "--hide-scrollbars",
            "--window-size=1024,768",
            f"--user-data-dir={self.profile}",
            "--remote-debugging-port=0",
        ]
        # Chromium refuses to run as root with its sandbox on.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        try:
            self.process = subprocess.Popen(
                args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                start_new_session=True)
            port = self._wait_for_port()
            self.socket = WebSocket(self._page_socket_url(port), self.timeout)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.socket:
            try:
                self.socket.sock.settimeout(5)
                self.call("Browser.close")
            except (DevToolsError, OSError):
                pass
            self.socket.close()
            self.socket = None
        if self.process:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            # Helper processes that outlive the browser are in its session.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            self.process = None
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
        return False

    def startup_log(self):
        """Returns what the browser printed so far, for error messages."""
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def _wait_for_port(self):
        # With port 0 the browser picks a free port and writes it into the
        # profile directory.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError(
                    f"chromium exited with status {self.process.returncode}:\n{self.startup_log()}")
            try:
                with open(port_file) as f:
                    first_line = f.readline().strip()
                if first_line:
                    return int(first_line)
            except (FileNotFoundError, ValueError):
                pass
            time.sleep(0.1)
        raise DevToolsError(f"chromium did not open its DevTools port:\n{self.startup_log()}")

    def _page_socket_url(self, port):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=self.timeout)
            try:
                connection.request("GET", "/json/list")
                targets = json.loads(connection.getresponse().read())
            finally:
                connection.close()
            for target in targets:
                if target.get("type") == "page" and "webSocketDebuggerUrl" in target:
                    return target["webSocketDebuggerUrl"]
            time.sleep(0.1)
        raise DevToolsError("chromium shows no page target")

    def call(self, method, **params):
        """Sends one command and returns its result; events are kept."""
        self.next_id += 1
        command_id = self.next_id
        self.socket.send_text(json.dumps({"id": command_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive_text())
            if message.get("id") == command_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_for_event(self, method, timeout):
        """Returns the parameters of the first event of that name."""
        deadline = time.monotonic() + timeout
        while True:
            for index, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[index]
                    return event.get("params", {})
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise DevToolsError(f"no {method} within {timeout:.0f} s")
            self.socket.sock.settimeout(remaining)
            try:
                message = json.loads(self.socket.receive_text())
            except socket.timeout:
                raise DevToolsError(f"no {method} within {timeout:.0f} s") from None
            finally:
                self.socket.sock.settimeout(self.timeout)
            if "method" in message:
                self.events.append(message)

    def open(self, url, timeout=30.0):
        """Loads url in the page and waits for its load event."""
        self.call("Page.enable")
        result = self.call("Page.navigate", url=url)
        if result.get("errorText"):
            raise DevToolsError(f"cannot open {url}: {result['errorText']}")
        self.wait_for_event("Page.loadEventFired", timeout)

    def evaluate(self, expression):
        """Evaluates a JavaScript expression in the page and returns its value."""
        result = self.call("Runtime.evaluate", expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise DevToolsError(f"script failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self, path, max_height=16384):
        """Writes a PNG of the whole page, up to max_height pixels high."""
        metrics = self.call("Page.getLayoutMetrics")
        size = metrics.get("cssContentSize") or metrics["contentSize"]
        clip = {"x": 0, "y": 0, "width": size["width"],
                "height": min(size["height"], max_height), "scale": 1}
        result = self.call("Page.captureScreenshot", format="png",
                           captureBeyondViewport=True, clip=clip)
        with open(path, "wb") as f:
            f.write(base64.b64decode(result["data"]))


# The exit status that tells CTest a test was skipped.
SKIP_STATUS = 77


class Checks:
    """Counts and prints the outcome of each check of a browser test."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {what}")
        else:
            self.failed += 1
            print(f"FAIL: {what}" + (f": {detail}" if detail else ""))
        return ok

"""Stands in for the vendor's HTTPS API in the tests.

Listens on a free loopback port with the given certificate and prints the port on its
first line of output. Both endpoints answer as the file answers.json in the state folder
says at the time of each request: {"<path>": {"status": 200, "body": "...", "delay": 0}}
(delay in seconds before the answer; a missing entry answers 404). Every request is
appended to requests.jsonl in the state folder: method, path, headers in the order they
came, body in base64.
"""

import base64
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENDPOINTS = ("/checkout/api/v1/updates/check/", "/checkout/api/v1/errors/report/")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.server.record({
            "method": self.command,
            "path": self.path,
            "headers": list(self.headers.items()),
            "body": base64.b64encode(body).decode("ascii"),
        })
        answer = self.server.answer_for(self.path)
        time.sleep(answer.get("delay", 0))
        payload = answer.get("body", "").encode("utf-8")
        self.send_response(answer.get("status", 200))
        if 300 <= answer.get("status", 200) < 400:
            self.send_header("Location", self.path)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload)

    def log_message(self, format, *args):
        pass


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, state, tls):
        super().__init__(("127.0.0.1", 0), Handler)
        self.state = state
        self.tls = tls
        self.lock = threading.Lock()

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread, so a client that refuses the
        # certificate never holds up the others.
        try:
            request = self.tls.wrap_socket(request, server_side=True)
        except OSError:
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # a client that gave up waiting is part of the tests

    def answer_for(self, path):
        with open(os.path.join(self.state, "answers.json"), encoding="utf-8") as f:
            answers = json.load(f)
        if path not in ENDPOINTS or path not in answers:
            return {"status": 404, "body": ""}
        return answers[path]

    def record(self, request):
        with self.lock, open(os.path.join(self.state, "requests.jsonl"), "a",
                             encoding="utf-8") as f:
            f.write(json.dumps(request) + "\n")


def main():
    certificate, key, state = sys.argv[1:4]
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate, key)
    server = Server(state, tls)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

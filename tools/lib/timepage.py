"""A time page: the current date and time between the markers the program reads."""
import datetime
import http.server
import sys


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        now = datetime.datetime.now()
        body = ("<html><body>***Data:%s***Hora:%s***</body></html>"
                % (now.strftime("%d/%m/%Y"), now.strftime("%H:%M:%S"))).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer((sys.argv[1], int(sys.argv[2])), Page).serve_forever()

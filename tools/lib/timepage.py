"""A time page: a date and time between the markers the program reads.

Without a query it shows the current date and time. A query fixes what it
shows, so that a test controls the page: ?data=dd/mm/yy&hora=hh:mm:ss plus an
optional flag letter (?hora=15:00:00S), or ?sem=1 for a page without markers.
"""
import datetime
import http.server
import sys
import urllib.parse


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
        now = datetime.datetime.now()
        data = query.get("data", [now.strftime("%d/%m/%y")])[0]
        hora = query.get("hora", [now.strftime("%H:%M:%S") + "N"])[0]
        if query.get("sem"):
            body = b"<html><body>fora do ar</body></html>"
        else:
            body = ("<html><body>***Data:%s***Hora:%s***</body></html>" % (data, hora)).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer((sys.argv[1], int(sys.argv[2])), Page).serve_forever()

# Private servers on loopback for the local default and the tests.
# Each server lives in its own folder; its port is written to FOLDER/port and
# its process id to FOLDER/pid, so that a second start reuses a running one.
# A restarted server takes its former port again, so that configurations
# written for it stay true. Source this file.

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# The port a server in FOLDER used before, or a free one.
port_for() {  # FOLDER
  if [ -f "$1/port" ]; then cat "$1/port"; else free_port; fi
}

server_running() {  # FOLDER
  [ -f "$1/pid" ] && kill -0 "$(cat "$1/pid")" 2>/dev/null
}

wait_for_port() {  # PORT SECONDS
  local port=$1 tries=$(( $2 * 10 ))
  while [ $tries -gt 0 ]; do
    if /usr/bin/python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$port)))" 2>/dev/null; then
      return 0
    fi
    sleep 0.1; tries=$((tries - 1))
  done
  return 1
}

# start_mariadb FOLDER [fast]: a MariaDB server whose data directory is FOLDER/data.
# "fast" trades crash safety for speed (tests only).
start_mariadb() {
  local dir=$1 mode=${2:-}
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if server_running "$dir"; then return 0; fi
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$dir/data" --user=root \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
      || { echo "mariadb-install-db failed, see $dir/install.log" >&2; return 1; }
  fi
  local port; port=$(port_for "$dir")
  local extra=()
  if [ "$mode" = fast ]; then
    extra=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --sync-frm=0 --innodb-buffer-pool-size=256M)
  fi
  mariadbd --no-defaults --datadir="$dir/data" --user=root --bind-address=127.0.0.1 --port="$port" \
    --socket="$dir/sock" --pid-file="$dir/mariadbd.pid" --secure-file-priv= --log-error="$dir/error.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci "${extra[@]}" >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  if ! wait_for_port "$port" 60; then
    echo "MariaDB did not start, see $dir/error.log" >&2
    return 1
  fi
}

# make_ca FOLDER: a private certificate authority, FOLDER/ca.pem (its key
# FOLDER/ca.key, owner-only), made once; servers' certificates are signed by
# it and clients trust it alone.
make_ca() {
  local dir=$1
  mkdir -p "$dir"
  [ -f "$dir/ca.pem" ] && [ -f "$dir/ca.key" ] && return 0
  (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
    -subj "/CN=Vexa private test CA" -keyout "$dir/ca.key" -out "$dir/ca.pem" >"$dir/ca.log" 2>&1) \
    || { echo "openssl could not make the CA, see $dir/ca.log" >&2; return 1; }
}

# server_cert FOLDER CADIR: FOLDER/server.pem and FOLDER/server.key for
# 127.0.0.1 and localhost, signed by the CA in CADIR, made once.
server_cert() {
  local dir=$1 ca=$2
  [ -f "$dir/server.pem" ] && [ -f "$dir/server.key" ] && return 0
  make_ca "$ca" || return 1
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/server.ext"
  (umask 077 && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
      -keyout "$dir/server.key" -out "$dir/server.csr" \
    && openssl x509 -req -in "$dir/server.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" -CAcreateserial \
      -CAserial "$ca/ca.srl" -days 3650 -extfile "$dir/server.ext" -out "$dir/server.pem") >"$dir/cert.log" 2>&1 \
    || { echo "openssl could not make the server certificate, see $dir/cert.log" >&2; return 1; }
  rm -f "$dir/server.csr"
}

# start_ftp FOLDER PASS [CADIR]: vsftpd whose root is FOLDER/root, over TLS
# only (explicit, control and data), its certificate signed by the CA in
# CADIR (FOLDER/ca by default; clients trust CADIR/ca.pem). It runs as the
# launching user, so without root: the login is vsftpd's anonymous account
# ("anonymous" or "ftp") and the password must be PASS. With no chroot
# possible, a folder is reached from the login folder (FOLDER/root).
start_ftp() {
  local dir=$1 pass=$2 ca=${3:-}
  mkdir -p "$dir/root" "$dir/empty"
  dir=$(cd "$dir" && pwd)
  [ -n "$ca" ] || ca=$dir/ca
  mkdir -p "$ca"
  ca=$(cd "$ca" && pwd)
  if server_running "$dir"; then return 0; fi
  server_cert "$dir" "$ca" || return 1
  (umask 077 && printf '%s\n' "$pass" >"$dir/passwords")
  local port; port=$(port_for "$dir")
  cat >"$dir/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
seccomp_sandbox=NO
local_enable=NO
anonymous_enable=YES
secure_email_list_enable=YES
email_password_file=$dir/passwords
anon_root=$dir/root
secure_chroot_dir=$dir/empty
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
ssl_ciphers=HIGH
rsa_cert_file=$dir/server.pem
rsa_private_key_file=$dir/server.key
pasv_address=127.0.0.1
xferlog_enable=NO
vsftpd_log_file=$dir/ftp.log
CONF
  vsftpd "$dir/vsftpd.conf" >>"$dir/ftp.log" 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  wait_for_port "$port" 20 || { echo "FTP server did not start, see $dir/ftp.log" >&2; return 1; }
}

# start_faultftp FOLDER: an FTP server whose root is FOLDER/root and whose
# users misbehave as real servers do, one way each (see faultftp.py).
start_faultftp() {
  local dir=$1
  mkdir -p "$dir/root"
  dir=$(cd "$dir" && pwd)
  if server_running "$dir"; then return 0; fi
  local port; port=$(port_for "$dir")
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/faultftp.py" 127.0.0.1 "$port" "$dir/root" >"$dir/ftp.log" 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  wait_for_port "$port" 20 || { echo "fault FTP server did not start, see $dir/ftp.log" >&2; return 1; }
}

# start_timepage FOLDER: an HTTP server whose index.html carries the current
# date and time between the "***Data:" and "***Hora:" markers.
start_timepage() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if server_running "$dir"; then return 0; fi
  local port; port=$(port_for "$dir")
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/timepage.py" 127.0.0.1 "$port" >"$dir/http.log" 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  wait_for_port "$port" 20 || { echo "time page did not start, see $dir/http.log" >&2; return 1; }
}

# start_smtp FOLDER USER PASS: an SMTP server in plain text with AUTH LOGIN;
# each accepted message lands in FOLDER/mail.
start_smtp() {
  local dir=$1 user=$2 pass=$3
  mkdir -p "$dir/mail"
  dir=$(cd "$dir" && pwd)
  if server_running "$dir"; then return 0; fi
  local port; port=$(port_for "$dir")
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/smtpsink.py" 127.0.0.1 "$port" "$dir/mail" "$user" "$pass" \
    >"$dir/smtp.log" 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  wait_for_port "$port" 20 || { echo "SMTP server did not start, see $dir/smtp.log" >&2; return 1; }
}

stop_server() {  # FOLDER
  local dir=$1
  if server_running "$dir"; then
    local pid; pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pid"
}

# start_cups FOLDER: a private CUPS server on loopback only with one queue
# "VexaPDF" that prints to PDF files in FOLDER/pdf (printer-driver-cups-pdf).
# No browsing, no sharing, no authentication: only this machine can reach it.
# Its settings and logs are in FOLDER; its spool, queue settings and caches
# in a folder of /tmp named in FOLDER/work. The cups-pdf backend runs only as
# root and reads its settings from /etc/cups alone, so the queue's device
# names a settings file there of this server's own (by port), a link to
# FOLDER/cups-pdf.conf. stop_cups removes both.
cups_pdf_conf() {  # PORT
  echo "/etc/cups/cups-pdf-vexa$1.conf"
}

start_cups() {
  local dir=$1 PATH=$PATH:/usr/sbin
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if server_running "$dir"; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "the CUPS test server needs root (the cups-pdf backend runs only as root)" >&2
    return 1
  fi
  if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    echo "the CUPS test server needs printer-driver-cups-pdf" >&2
    return 1
  fi
  local port; port=$(port_for "$dir")
  # Filters run as lp: they read the queue's PPD and the job files and write
  # temporary ones. FOLDER may lie where lp cannot reach (a home folder), so
  # the server's working folders live in a folder of its own in /tmp.
  local work
  if [ -f "$dir/work" ] && [ -d "$(cat "$dir/work")" ]; then
    work=$(cat "$dir/work")
  else
    work=$(mktemp -d /tmp/vexa-cups-XXXXXX)
    echo "$work" >"$dir/work"
  fi
  chmod 755 "$work"
  mkdir -p "$work/etc/ppd" "$work/etc/ssl" "$work/requests" "$work/tmp" "$work/cache" "$work/state" \
    "$dir/log" "$dir/pdf" "$dir/spool"
  chown lp "$work/tmp"
  chmod 1777 "$dir/pdf"
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/requests
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
ServerKeychain $work/etc/ssl
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
ErrorPolicy abort-job
PreserveJobHistory Yes
MaxJobs 0
DefaultPolicy open
<Location />
  Order deny,allow
  Deny from all
  Allow from 127.0.0.1
</Location>
<Policy open>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/cups-pdf.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/spool
Log $dir/log
Grp lp
LogType 1
CONF
  ln -sfn "$dir/cups-pdf.conf" "$(cups_pdf_conf "$port")"
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/pid"
  echo "$port" >"$dir/port"
  if ! wait_for_port "$port" 20; then
    echo "CUPS did not start, see $dir/log/error_log" >&2
    return 1
  fi
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  if ! lpadmin -h "127.0.0.1:$port" -p VexaPDF -v "cups-pdf:/vexa$port" -P "$ppd" -E >>"$dir/log/lpadmin.log" 2>&1; then
    echo "CUPS did not take the VexaPDF queue, see $dir/log/lpadmin.log" >&2
    return 1
  fi
}

stop_cups() {  # FOLDER
  local dir=$1
  stop_server "$dir"
  if [ -f "$dir/port" ]; then rm -f "$(cups_pdf_conf "$(cat "$dir/port")")"; fi
  if [ -f "$dir/work" ]; then rm -rf "$(cat "$dir/work")" "$dir/work"; fi
}

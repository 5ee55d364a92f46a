#!/usr/bin/env bash
# Load run of petrun-service with wrk on loopback: 10,000 players, "profile/getPlayerData" and
# "leaderboard/getTop100" on SQLite and on PostgreSQL, each beside nginx answering a static 200
# over TLS in the same run. Run by hand: bench/service/run.sh [SECONDS] [CONNECTIONS]
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-10}
connections=${2:-32}
players=10000
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j4 --target petrun-service petrun-service-seed >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/petrun-bench.XXXXXX")
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/petrun-bench-pg.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  scripts/pg-throwaway stop "$pg_dir" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

scripts/dev-cert "$work" >/dev/null
openssl rand -hex 16 >"$work/secret"

free_port() {
  local port
  for port in $(seq 18400 18500); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}
wait_port() {
  for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return; sleep 0.05; done
  echo "nothing listens on $1" >&2
  exit 1
}
load() {  # title, url, [header]
  echo "--- $1"
  if [ -n "${3:-}" ]; then
    timeout $((seconds + 20)) wrk -t2 -c"$connections" -d"${seconds}s" --latency -H "$3" "$2"
  else
    timeout $((seconds + 20)) wrk -t2 -c"$connections" -d"${seconds}s" --latency "$2"
  fi | grep -E 'Requests/sec|^ +(50|90|99)%|Non-2xx|Socket errors'
}

nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $work/cert.pem;
    ssl_certificate_key $work/key.pem;
    location / { return 200 '{"ok":true}'; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" -g 'daemon off;' &
pids+=($!)
wait_port "$nginx_port"

run_engine() {  # name, database address
  local token port
  token=$(build/bench/petrun-service-seed --db "$2" --players "$players")
  port=$(free_port)
  build/service/petrun-service --listen "127.0.0.1:$port" --cert "$work/cert.pem" --key "$work/key.pem" \
    --db "$2" --client-secret-file "$work/secret" --otp-outbox "$work/outbox" 2>/dev/null &
  local pid=$!
  pids+=($pid)
  wait_port "$port"
  echo "=== $1 ($players players, $connections connections, ${seconds}s each)"
  load "nginx static 200 (TLS)" "https://127.0.0.1:$nginx_port/"
  load "$1 profile/getPlayerData" "https://127.0.0.1:$port/api/v1/profile/getPlayerData" "x-access-token: $token"
  load "$1 leaderboard/getTop100" "https://127.0.0.1:$port/api/v1/leaderboard/getTop100" "x-access-token: $token"
  kill "$pid"
}

run_engine SQLite "sqlite:$work/bench.sqlite"
pg_address=$(scripts/pg-throwaway start "$pg_dir")
run_engine PostgreSQL "$pg_address"

#!/usr/bin/env bash
# Load run of petrun-service with wrk on loopback: 10,000 players, "profile/getPlayerData" and
# "leaderboard/getTop100" at CONNECTIONS connections, "profile/addRun" and
# "profile/updatePlayerData" at twice as many, on SQLite and on PostgreSQL, each beside nginx
# answering a static 200 over TLS in the same run. Each request comes from one of 1,000 players
# drawn at random (PETRUN_BENCH_TOKEN_PLAYERS; 1 puts all the load on one player's row). Prints
# a table with the ratios to nginx on stdout (progress on stderr):
# bench/service/run.sh [SECONDS] [CONNECTIONS]
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-10}
connections=${2:-32}
players=10000
token_players=${PETRUN_BENCH_TOKEN_PLAYERS:-1000}  # the load is spread over this many players
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${PETRUN_BENCH_JOBS:-3}" --target petrun-service petrun-service-seed >/dev/null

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
results=()
# title, connections, url, [wrk script] -> one table row "req/s p99"
load() {
  local out
  echo "--- $1" >&2
  out=$(timeout $((seconds + 20)) wrk -t2 -c"$2" -d"${seconds}s" --latency ${4:+-s "$4"} "$3")
  echo "$out" | grep -E 'Requests/sec|^ +(50|90|99)%|Non-2xx|Socket errors' >&2
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
}
# a wrk script sending the game token of a player drawn at random from the token file for
# each request, and for POST routes a form body
script() {  # name, token file, [body]
  local file="$work/$1.lua"
  {
    echo 'local tokens = {}'
    echo "for line in io.lines(\"$2\") do tokens[#tokens + 1] = line end"
    echo 'local method, body, form = "GET", nil, {}'
    if [ -n "${3:-}" ]; then
      echo "method, body = \"POST\", \"$3\""
      echo 'form["Content-Type"] = "application/x-www-form-urlencoded"'
    fi
    echo 'request = function()'
    echo '  form["x-access-token"] = tokens[math.random(#tokens)]'
    echo '  return wrk.format(method, nil, form, body)'
    echo 'end'
  } >"$file"
  echo "$file"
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
  local token port pid nginx_rps
  build/bench/petrun-service-seed --db "$2" --players "$players" --tokens "$token_players" >"$work/tokens-$1"
  token="$work/tokens-$1"
  port=$(free_port)
  build/service/petrun-service --listen "127.0.0.1:$port" --cert "$work/cert.pem" --key "$work/key.pem" \
    --db "$2" --client-secret-file "$work/secret" --otp-outbox "$work/outbox" 2>/dev/null &
  pid=$!
  pids+=($pid)
  wait_port "$port"
  echo "=== $1 ($players players, ${seconds}s each)" >&2
  local base="https://127.0.0.1:$port/api/v1"
  local run_body='coins=1&level=1&distance=0.1&powerups=%7B%22magnet%22%3A0%2C%22snail%22%3A0%2C%22shield%22%3A0%7D&duration=60&type=live'
  load "nginx static 200 (TLS)" "$connections" "https://127.0.0.1:$nginx_port/"
  nginx_rps=$rps
  results+=("| nginx static 200 | $1 | $connections | $rps | 1.00 | $p99 |")
  local route body
  for route in profile/getPlayerData leaderboard/getTop100 profile/addRun profile/updatePlayerData; do
    local c=$connections
    case $route in
      profile/addRun) body=$run_body; c=$((connections * 2)) ;;
      profile/updatePlayerData) body='name=Bench_1'; c=$((connections * 2)) ;;
      *) body='' ;;
    esac
    load "$1 $route" "$c" "$base/$route" "$(script "${route//\//-}" "$token" "$body")"
    results+=("| $route | $1 | $c | $rps | $(awk -v a="$rps" -v b="$nginx_rps" 'BEGIN {printf "%.2f", a / b}') | $p99 |")
  done
  kill "$pid"
}

run_engine SQLite "sqlite:$work/bench.sqlite"
pg_address=$(scripts/pg-throwaway start "$pg_dir")
run_engine PostgreSQL "$pg_address"

echo "| Route | Storage | Connections | Requests/s | Ratio to nginx | p99 |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${results[@]}"

#!/bin/bash
# Two games on this machine meet over 127.0.0.1, each played by vorms_scenario
# from its own script through the menus (Network, Host or Join, the typed
# address, the Vorm select screen), and the case's checks are made on what
# both say afterwards: their exit status, their network figures (the loser,
# the battle hash on the win screen) and the line each shows at the menu.
#
# usage: two_games.sh VORMS_SCENARIO CASE OUT_FOLDER
# Run from the bin folder (the scenario finds ../Resources from there).
# Every game is bounded in time; only 127.0.0.1 is used.
set -u
scenario=$1
case_name=$2
out=$3/$case_name
mkdir -p "$out"
rm -f "$out"/*

# A UDP port free a moment ago.
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Window pixels of the buttons (fractions of 1920 x 1080 from the screens' tables).
network="1584 904"; host="1584 418"; join="1584 540"; connect="1584 540"; back="1584 661"
p1control="336 842"; confirm="960 972"; select_back="1584 972"; return_to_main="960 756"; pause_return="960 972"

# The opening of each side's script: from the splash to the Vorm select
# screen with a friend, this side played by the computer.
to_network="wait-state MainMenu 30
run 1.5
click $network
wait-state Network 10
run 1"
host_opening="net-port $port
$to_network
click $host"
join_opening="$to_network
click $join
clipboard 127.0.0.1:$port
press LCtrl
tap V
release LCtrl
tap Enter"
choose_computer="wait-state VormSelect 20
net-wait Choosing 5
click $p1control
click $confirm
net-wait Playing 20"

# Starts one game on a script text, stopped after `limit` seconds at most;
# the process id of its `timeout` in $launched.
launch() {  # name, script text, limit
    printf '%s\n' "$2" > "$out/$1.txt"
    timeout -k 5 "$3" "$scenario" "$out/$1.txt" --out "$out" --log "$out/$1_log.txt" > "$out/$1_out.txt" 2>&1 &
    launched=$!
}

# Whatever is still running when the case ends goes with it.
host_pid=""; join_pid=""; xvfb_pid=""
cleanup() {
    for p in $host_pid $join_pid $xvfb_pid; do kill "$p" 2> /dev/null; done
}
trap cleanup EXIT

# Both games of a case run on an X display of its own: the clipboard the
# joiner pastes from belongs to the display, and cases run side by side.
Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp > "$out/display.txt" 2> /dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$out/display.txt" ] && break; sleep 0.1; done
[ -s "$out/display.txt" ] || { echo "FAILED ($case_name): no X display of its own"; exit 1; }
export DISPLAY=":$(head -n 1 "$out/display.txt")"

start_pair() {  # host script, joiner script, limit
    launch host "$1" "$3"
    host_pid=$launched
    # The joiner knocks once the host listens (a busy machine may take its time).
    case "$1" in *"click $host"*) wait_for_log host "hosting on" 120 ;; *) sleep 1 ;; esac
    launch join "$2" "$3"
    join_pid=$launched
}

finish_pair() {
    wait $host_pid; host_status=$?
    # A host that failed leaves nobody to play with.
    [ $host_status = 0 ] || kill $join_pid 2> /dev/null
    wait $join_pid; join_status=$?
}

run_pair() {  # host script, joiner script, limit
    start_pair "$@"
    finish_pair
}

wait_for_log() {  # side, text, seconds: until the side's log has the text
    local end=$((SECONDS + $3))
    until grep -q "$2" "$out/$1_log.txt" 2> /dev/null || [ $SECONDS -ge $end ]; do sleep 0.3; done
}

fail() {
    echo "FAILED ($case_name): $*"
    for f in host_out join_out; do echo "--- $f"; tail -n 20 "$out/$f.txt"; done
    for f in host_log join_log; do echo "--- $f"; grep -i "network" "$out/$f.txt" | tail -n 10; done
    exit 1
}

field() { grep "^$2 " "$out/$1" | cut -d' ' -f2-; }

expect_status() {  # host status, joiner status
    [ "$host_status" = "$1" ] || fail "the host's script ended with $host_status, not $1"
    [ "$join_status" = "$2" ] || fail "the joiner's script ended with $join_status, not $2"
}

# A whole match to the win screen: the same loser and the same battle state
# on both, then the host goes back to the menu and so do both.
whole_match() {  # extra settings for both
    run_pair "$1
$host_opening
$choose_computer
wait-state WinScreen 3000
net-report $out/host_report.txt
click $return_to_main
wait-state MainMenu 20
net-wait Off 5" "$1
$join_opening
$choose_computer
wait-state WinScreen 3000
net-report $out/join_report.txt
wait-state MainMenu 20
net-wait Off 5" 1700
    expect_status 0 0
    local a b
    for key in loser win-pass win-hash; do
        a=$(field host_report.txt $key); b=$(field join_report.txt $key)
        [ -n "$a" ] && [ "$a" = "$b" ] || fail "$key: host $a, joiner $b"
    done
    [ "$(field host_report.txt win-pass)" != 0 ] || fail "no battle hash on the win screen"
    echo "match: loser $(field host_report.txt loser), $(field host_report.txt passes) passes," \
         "delay $(field host_report.txt input-delay), longest wait $(field host_report.txt longest-wait-ms) ms"
}

# Two computer players match after match on the real clock, for
# SOAK_SECONDS (default 40) on the link SOAK_SHIM ("RTT LOSS", default
# none): no desync, and the figures (waits, bytes) of both.
soak() {
    local seconds=${SOAK_SECONDS:-40} shim=""
    [ -n "${SOAK_SHIM:-}" ] && shim="net-shim $SOAK_SHIM"
    # The host ends the match: the joiner reports a little earlier (its frames
    # may lag the host's: only passes are shared), then sees it end.
    run_pair "$shim
$host_opening
$choose_computer
net-rematch
net-realtime
run $seconds
net-wait Playing 1
net-report $out/host_report.txt" "$shim
$join_opening
$choose_computer
net-rematch
net-realtime
run $((seconds - 5))
net-report $out/join_report.txt
wait-state MainMenu 600
net-expect-message closed the game" $((2 * seconds + 120))
    expect_status 0 0
    for side in host join; do
        echo "$side: $(tr '\n' ' ' < "$out/${side}_report.txt")"
        python3 -c "import sys; r=dict(l.split(' ',1) for l in open(sys.argv[1]).read().splitlines() if ' ' in l); \
print('  %.2f KB/s sent, %s passes in %s s, longest wait %s ms' % (int(r['bytes-sent'])/float(r['seconds'])/1000, \
r['passes'], r['seconds'], r['longest-wait-ms']))" "$out/${side}_report.txt"
    done
}

case $case_name in
match) whole_match "" ;;
soak) soak ;;
lossy_match) whole_match "net-shim 100 2" ;;
# By hand: the lossy match on the real clock, for its waits as a player meets them.
lossy_realtime) whole_match "net-shim 100 2
net-realtime" ;;
desync)
    # The host believes another state from pass 120 on: both stop at the
    # first hash after it, say so and are back at the menu.
    run_pair "net-desync 120
$host_opening
$choose_computer
wait-state MainMenu 60
net-expect-message went apart at pass 120" "$join_opening
$choose_computer
wait-state MainMenu 60
net-expect-message went apart at pass 120" 300
    expect_status 0 0
    grep -q "differ at pass 120" "$out/host_log.txt" || fail "the host's log names no pass"
    grep -q "differ at pass 120" "$out/join_log.txt" || fail "the joiner's log names no pass"
    ;;
partner_leaves)
    # The joiner pauses (both games show who paused) and goes back to the
    # menu, with a click made while its game waits for the host, which
    # stands still a moment: the click still counts once the host answers.
    run_pair "$host_opening
$choose_computer
wait-state Battle 20
wait-state Pause 20
expect-label PausedByText Paused by Player 2
shot host_paused
step 1
net-stall 2
wait-state MainMenu 30
net-expect-message Player 2 went back to the menu
shot host_told" "$join_opening
$choose_computer
wait-state Battle 20
run 1
tap Escape
wait-state Pause 5
expect-label PausedByText Paused by Player 2
run 0.2
click $pause_return
wait-state MainMenu 30
net-wait Off 5" 300
    expect_status 0 0
    ;;
partner_closes)
    # The joiner's game ends in the middle of the battle (its window closes).
    run_pair "$host_opening
$choose_computer
wait-state Battle 20
wait-state MainMenu 30
net-expect-message closed the game" "$join_opening
$choose_computer
wait-state Battle 20
run 1" 300
    expect_status 0 0
    ;;
partner_vanishes)
    # The joiner's process is killed: the host notices the silence.
    start_pair "$host_opening
$choose_computer
wait-state MainMenu 30
net-expect-message stopped answering | connection to the other player was lost" "$join_opening
$choose_computer
wait-state Battle 20
run 600" 120
    wait_for_log join "Network match" 60
    sleep 3
    kill -KILL $(pgrep -P $join_pid)  # the game itself, not its timeout
    finish_pair
    [ $host_status = 0 ] || fail "the host did not notice the lost partner"
    ;;
partner_backs_out)
    # The joiner changes its mind on the Vorm select screen and goes Back:
    # both are at the menu, the host told that the other player left.
    run_pair "$host_opening
wait-state VormSelect 30
net-wait Choosing 5
run 0.5
shot host_choosing
wait-state MainMenu 30
net-expect-message The other player left
net-wait Off 5" "$join_opening
wait-state VormSelect 30
net-wait Choosing 5
run 1
click $select_back
wait-state MainMenu 20
net-wait Off 5" 180
    expect_status 0 0
    ;;
second_joiner)
    # A third game knocks while two choose their Vorms: it is turned away with
    # a reason. The two wait long enough for a third game that starts slowly
    # on a busy machine (its start and its way through the menus take 10-20 s).
    start_pair "$host_opening
wait-state VormSelect 30
net-wait Choosing 5
run 40
expect-state VormSelect
run 5" "$join_opening
wait-state VormSelect 30
net-wait Choosing 5
run 40
expect-state VormSelect
run 5" 180
    wait_for_log join partnered 60
    launch third "$join_opening
net-wait Off 10
net-expect-message already has two players" 60
    wait $launched; third=$?
    finish_pair
    [ $third = 0 ] || { tail -n 20 "$out/third_out.txt"; fail "the third game was not refused clearly"; }
    expect_status 0 0
    ;;
other_version)
    run_pair "$host_opening
run 20
expect-state Network" "net-version 1 0.0-another
$join_opening
net-wait Off 10
net-expect-message another" 60
    expect_status 0 0
    ;;
port_taken)
    # A second host on the port of the first: the host panel says so.
    run_pair "$host_opening
run 20" "net-port $port
$to_network
click $host
run 0.5
net-expect-message is in use
expect-state Network" 60
    expect_status 0 0
    ;;
no_answer)
    # Nobody on the port, then an address that does not parse.
    launch alone "net-timeout 1500
$to_network
click $join
type 127.0.0.1:$port
tap Enter
net-wait Off 10
net-expect-message No game answered
expect-state Network
tap Backspace 60
type 300.1.2.3
tap Enter
run 0.5
net-expect-message 300.1.2.3
expect-state Network" 60
    wait $launched || { tail -n 20 "$out/alone_out.txt"; fail "no clear message for a wrong address"; }
    ;;
*) echo "unknown case $case_name"; exit 2 ;;
esac
echo "passed: $case_name"

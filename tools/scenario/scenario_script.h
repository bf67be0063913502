#pragma once
// A small script language for playing the game from a text file, one
// command a line ('#' starts a comment):
//
//   step N                   run N frames
//   run SECONDS              run frames for that much game time
//   hitch SECONDS            the next frame takes that long
//   wait-state STATE SECONDS run until the game is in STATE, fail after SECONDS
//   expect-state STATE       fail unless the game is in STATE
//   request STATE            ask for STATE as a screen's button would
//   press KEY / release KEY  hold or let go (Escape, Space, Enter, A, Left, LShift, Mouse1, 27...)
//   tap KEY [FRAMES]         press, hold FRAMES frames (2), release, one frame
//   move X Y                 cursor to window pixel (X, Y), origin top-left
//   click X Y [FRAMES]       move, one frame, hold the left button FRAMES (3), release
//   seed N                   hold the random generator at seed N (a booted
//                            game holds seed 1; clock seeds are ignored)
//   zoom Z                   set the camera's zoom
//   expect-shown CANVAS      fail unless the canvas of that name is shown
//   expect-hidden CANVAS     fail unless it is hidden (or missing)
//   shot NAME                save the next frame as OUT/NAME.png
//   expect-label LABEL TEXT  fail unless the text label of that name shows TEXT
//   fight STATE SECONDS      steer both Vorms by their turn keys (player 1 rams
//                            player 2 down, then the heads meet) until the battle
//                            ends; fail unless it ends in STATE within SECONDS.
//                            fight WinScreen plays the whole match: Next Round is
//                            clicked after every round that leaves lives
//   expect-stopped           fail unless the game's loop has ended (after Quit)
//   type TEXT                type the text (into the join screen's field)
//   clipboard TEXT           put the text on the clipboard (Ctrl+V pastes it)
//   net-port PORT            host on 127.0.0.1 only, on PORT (0 any)
//   net-timeout MS           no answer, no handshake or a silent partner for this long ends it
//   net-shim RTT LOSS        delay (round trip, ms) and loss (%) on what this game receives
//   net-version N BUILD      say this protocol version and build id in the handshake
//   net-desync PASS          this game's hash of the first hashed pass from PASS on is wrong
//   net-rematch              a computer side restarts a won network match by itself
//   net-stall SECONDS        stand still that long on the real clock, running no frame
//                            (a partner whose game stops answering for a moment)
//   net-realtime             frames from here on keep to the real clock (60 a second)
//   net-wait STAGE SECONDS   run until network play is Off, Hosting, Joining, Choosing or Playing
//   net-expect-message TEXT  fail unless the last network message contains TEXT
//                            (or one of the texts between '|')
//   net-report FILE          write the network match's figures (loser, last hash, waits, bytes)
//
// STATE is a game-state name such as MainMenu, VormSelect, Countdown, Battle.

#include <iosfwd>
#include <string>

class Scenario;

// Exit codes of a script run.
enum ScriptResult : int {
    ScriptPassed = 0,
    ScriptExpectationFailed = 1,
    ScriptError = 2,  // unreadable script, unknown command, bad arguments, no graphics
};

// Plays the script text on a booted scenario. `source` names the script in
// messages ("file:line: ..."), written to `messages`. Screenshots go to
// `outDir`.
ScriptResult RunScriptText(Scenario& scenario, const std::string& text, const std::string& source,
                           const std::string& outDir, std::ostream& messages);

// Boots a scenario and plays the script file.
ScriptResult RunScriptFile(const std::string& path, const std::string& outDir, std::ostream& messages,
                           const std::string& logPath = "scenario_log.txt");

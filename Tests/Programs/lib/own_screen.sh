# Sourced by program tests that open game windows: runs the calling script again on a virtual screen of its
# own (other tests' windows on a shared display would confuse the window checks), or skips the test when
# there is neither a display nor xvfb-run. Leaves SDL to pick the real video driver.
if [ -z "${TW_OWN_SCREEN:-}" ]; then
    # The server picks a free display number itself and says which once it listens, so tests that start
    # together never share or race for one (xvfb-run -a can hand two of them the same number). A client that
    # stays connected keeps the server from resetting each time its last client leaves: one that connects
    # during such a reset is refused, and SDL then falls back to a driver without a screen. (-noreset would do
    # the same, but with it xdotool's typed letters got lost in the sanitizer build.)
    if command -v Xvfb >/dev/null; then
        own_screen_fifo=$(mktemp -u)
        mkfifo "$own_screen_fifo"
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$own_screen_fifo" 2>/dev/null &
        own_screen_server=$!
        own_screen_number=""
        read -r -t 30 own_screen_number <"$own_screen_fifo"
        rm -f "$own_screen_fifo"
        # Answering on the display is the proof the server is up: a client that connects before, or to a
        # server that died while starting, fails and SDL would fall back to a driver without a screen.
        if [ -n "$own_screen_number" ]; then
            for own_screen_try in $(seq 1 100); do
                DISPLAY=":$own_screen_number" xdotool getdisplaygeometry >/dev/null 2>&1 && break
                kill -0 "$own_screen_server" 2>/dev/null || break
                sleep 0.1
            done
            if ! DISPLAY=":$own_screen_number" xdotool getdisplaygeometry >/dev/null 2>&1; then
                echo "the virtual screen :$own_screen_number does not answer; trying another"
                kill "$own_screen_server" 2>/dev/null
                own_screen_number=""
            fi
        fi
        if [ -n "$own_screen_number" ]; then
            for own_screen_try in 1 2 3; do
                DISPLAY=":$own_screen_number" xprop -root -spy >/dev/null 2>&1 &
                own_screen_holder=$!
                sleep 0.2
                kill -0 "$own_screen_holder" 2>/dev/null && break
            done
            trap 'kill "$own_screen_holder" "$own_screen_server" 2>/dev/null' EXIT
            TW_OWN_SCREEN=1 DISPLAY=":$own_screen_number" bash "$0" "$@"
            exit $?
        fi
        kill "$own_screen_server" 2>/dev/null
    fi
    if command -v xvfb-run >/dev/null; then
        TW_OWN_SCREEN=1 exec xvfb-run -a -n $((200 + $$ % 500)) -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
    fi
    if [ -z "${DISPLAY:-}" ]; then
        echo "no display and no xvfb-run: skipped"
        exit 0
    fi
fi
unset SDL_VIDEODRIVER

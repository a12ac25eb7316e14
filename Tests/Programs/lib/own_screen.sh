# Sourced by program tests that open game windows: runs the calling script again on a virtual screen of its
# own (other tests' windows on a shared display would confuse the window checks), or skips the test when
# there is neither a display nor xvfb-run. Leaves SDL to pick the real video driver.
if [ -z "${TW_OWN_SCREEN:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        TW_OWN_SCREEN=1 exec xvfb-run -a -n $((200 + $$ % 500)) -s "-screen 0 1920x1080x24" bash "$0" "$@"
    fi
    if [ -z "${DISPLAY:-}" ]; then
        echo "no display and no xvfb-run: skipped"
        exit 0
    fi
fi
unset SDL_VIDEODRIVER

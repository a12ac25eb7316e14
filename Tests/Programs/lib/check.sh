# Sourced by program tests: `fail <what>` reports one failed check and counts it in `failures`; the script
# ends with `exit $((failures != 0))` once every check has had its say.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The build folders of the play and test commands, each configured with every option given, so
# that no earlier configure of any folder can change what a command builds or tests.
# Sourced by run.sh, test.sh and check_commands.sh from the repository root.

configure_play() {
  cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DORL_TESTS=OFF -DORL_BENCH=OFF -DORL_INTEGRATION=OFF \
    -DORL_SANITIZE=OFF >/dev/null
}

configure_test() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORL_TESTS=ON -DORL_BENCH=ON -DORL_INTEGRATION=ON \
    -DORL_SANITIZE=OFF >/dev/null
}

# -O1 with line tables only: the sanitizers' reports keep file and line, the build takes far less.
configure_asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DORL_TESTS=ON -DORL_SANITIZE=ON -DORL_BENCH=OFF -DORL_INTEGRATION=OFF >/dev/null
}

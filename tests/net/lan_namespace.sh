#!/bin/sh
# Runs a command in a private network namespace laid out like a LAN without a default route:
# lan0 203.0.113.7/24 and lan1 10.7.0.2/24 (a veth pair, up), down0 192.168.50.9/24 (left down),
# plus a link-local address. Nothing sent in there leaves it. Exit 77 (skipped) when this machine
# does not allow unprivileged network namespaces.
set -e
if ! unshare -rn true 2>/dev/null; then
  echo "no unprivileged network namespaces here: skipped"
  exit 77
fi
exec unshare -rn sh -c '
set -e
ip link set lo up
ip link add lan0 type veth peer name lan1
ip addr add 203.0.113.7/24 brd + dev lan0
ip addr add 169.254.9.9/16 brd + dev lan0
ip addr add 10.7.0.2/24 brd + dev lan1
ip link set lan0 up
ip link set lan1 up
ip link add down0 type bridge
ip addr add 192.168.50.9/24 brd + dev down0
ORL_LAN_NAMESPACE=1 exec "$@"' sh "$@"

# shellcheck shell=bash
# Sourced by the install checks with root set to the source tree: the helpers they share, and a
# scratch folder work that goes when the check ends.
. "$root/tools/practice_port.sh"
. "$root/tests/install/example_match.sh"
. "$root/tests/install/team_report_match.sh"
. "$root/tests/install/installed_docs.sh"
. "$root/tests/install/installed_examples.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

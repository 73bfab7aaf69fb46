# shellcheck shell=bash
# Sourced by the install checks.
# check_installed_docs DOCDIR: the installed README, the practice server's README and the examples
# are in DOCDIR, every examples/... and practice/... path the README names exists beside it, and
# neither README sends anybody to the source tree's build/bin.
check_installed_docs() {
    local docdir=$1 path
    for path in README.md practice/README.md examples/goal_report_coach/CMakeLists.txt \
                examples/goal_report_coach/goal_report_coach.cpp examples/team_report_coach/CMakeLists.txt; do
        [ -f "$docdir/$path" ] || { echo "check_installed_docs: $docdir/$path is not installed" >&2; return 1; }
    done
    if grep -n 'build/bin/' "$docdir/README.md" "$docdir/practice/README.md" >&2; then
        echo "check_installed_docs: the installed READMEs name build/bin/" >&2
        return 1
    fi
    while read -r path; do
        if [ ! -e "$docdir/$path" ]; then
            echo "check_installed_docs: the installed README names $path, which is not beside it" >&2
            return 1
        fi
    done < <(grep -oE '(examples|practice)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' "$docdir/README.md" | sort -u)
}

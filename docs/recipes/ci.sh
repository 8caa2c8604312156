#!/bin/sh
# CI step: fails (status 1) when a Pascal file under the folders given (by default the
# checkout) is not formatted, and names each such file.
[ $# -gt 0 ] || set -- .
exec velmfmt --check --keep-comments -- "$@"

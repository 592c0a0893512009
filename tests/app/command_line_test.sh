#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch fit as a script uses it: no display and an empty environment,
# every file reported, the exit status telling whether all fitted.
# usage: command_line_test.sh PROGRAM DATA_DIR
set -uo pipefail
program=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Numbers read and written with a full stop, as the point files have them,
# whatever the caller's locale.
awk() { LC_ALL=C command awk "$@"; }
fit() { env -i "$program" --fit "$@"; } # no DISPLAY, no locale
value() { awk -F'\t' -v k="$1" '$1 == k { print $2 }'; }
near() { # near VALUE EXPECTED RELATIVE
  awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { d = v - e; if (d < 0) d = -d; a = e < 0 ? -e : e; exit !(d <= t * a) }'
}

# NIST's Norris data: the certified values.
out=$(fit "$data/norris.dat") || fail "Norris: status $?"
[ "$(value file <<<"$out")" = "$data/norris.dat" ] || fail "Norris: file line: $out"
[ "$(value n <<<"$out")" = 36 ] || fail "Norris: n"
for check in "A 1.00211681802045 1e-13" "B -0.262323073774029 1e-12" "sA 0.429796848199937e-3 1e-12" \
             "sB 0.232818234301152 1e-12" "s 0.884796396144373 1e-12" "r 0.9999968729369666 1e-14"; do
  read -r key expected tolerance <<<"$check"
  got=$(value "$key" <<<"$out")
  near "$got" "$expected" "$tolerance" || fail "Norris: $key is $got, certified $expected"
done
[ "$(cut -f1 <<<"$out" | tr '\n' ' ')" = "file n A sA B sB r s " ] || fail "keys or their order: $out"

# Failures: the message, the reason, and the run goes on (the reasons
# themselves are the batch test's).
printf '1 2\r\n3 x\r\n' >"$work/zly.dat"
printf '1 1\r\n' >"$work/jeden.dat"
mkdir "$work/folder"
printf '1 2\r\n2 4.1\r\n3 5.9\r\n4 8.2\r\n' >"$work/dobry.dat"
cases=(
  "$work/brak.dat|File not found."
  "$work/folder|Nie można wczytać „folder”: to nie jest zwykły plik."
  "$work/zly.dat|Invalid numeric input."
  "$work/jeden.dat|Invalid floating point operation."
)
for c in "${cases[@]}"; do
  file=${c%%|*} message=${c#*|}
  out=$(fit "$file" "$work/dobry.dat")
  status=$?
  [ "$status" -eq 1 ] || fail "$file: status $status"
  [ "$(head -n2 <<<"$out")" = "$(printf 'file\t%s\nerror\t%s' "$file" "$message")" ] || fail "$file: $out"
  [ "$(sed -n 3p <<<"$out" | cut -f1)" = reason ] || fail "$file: no reason: $out"
  [ "$(grep -c '^file' <<<"$out")" -eq 2 ] || fail "$file: the next file is not reported"
  [ "$(value A <<<"$out")" = 2.04 ] || fail "$file: the good file after it: $out"
done

# Any number of points: a file far beyond the window's 120, from standard
# input too.
awk 'BEGIN { for (i = 1; i <= 50000; i++) printf "%d %d\r\n", i, 3 * i + 1 }' >"$work/duzo.dat"
out=$(fit "$work/duzo.dat") || fail "50000 points: status $?"
[ "$(value n <<<"$out")" = 50000 ] && [ "$(value A <<<"$out")" = 3 ] && [ "$(value B <<<"$out")" = 1 ] ||
  fail "50000 points: $out"
out=$(fit --from 101 --to 40000 - <"$work/duzo.dat") || fail "50000 points, a range: status $?"
[ "$(value n <<<"$out")" = 39900 ] || fail "50000 points, a range: $out"

# Names as bytes: each opened, each printed on one line of its own, each
# JSON document one line.
names=($'a\nA\t999\nb.dat' 'back\slash.dat' '"quoted".dat' $'bad\xff.dat' '-dash.dat' $'unit\x1f.dat')
expected=('a\nA\t999\nb.dat' 'back\\slash.dat' '"quoted".dat' $'bad\xff.dat' '-dash.dat' 'unit\x1f.dat')
json=('"a\nA\t999\nb.dat"' '"back\\slash.dat"' '"\"quoted\".dat"' \
      $'"bad\xef\xbf\xbd.dat","file_bytes":"626164ff2e646174"' '"-dash.dat"' '"unit\u001f.dat"')
for i in "${!names[@]}"; do
  cp "$work/dobry.dat" "$work/${names[$i]}"
  out=$(cd "$work" && env -i "$program" --fit -- "${names[$i]}") || fail "name $i: status $?"
  [ "$(wc -l <<<"$out")" -eq 8 ] || fail "name $i: $(wc -l <<<"$out") lines: $out"
  [ "$(head -n1 <<<"$out")" = "file	${expected[$i]}" ] || fail "name $i: $(head -n1 <<<"$out")"
  [ "$(value A <<<"$out")" = 2.04 ] || fail "name $i: not fitted: $out"
  out=$(cd "$work" && env -i "$program" --fit --format=json -- "${names[$i]}") || fail "json name $i"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "json name $i: $out"
  [[ $out == "{\"file\":${json[$i]},\"n\":4,\"A\":2.04,"* ]] || fail "json name $i: $out"
done

# A lost output is a failure, said on standard error.
if [ -w /dev/full ]; then
  for args in "--fit $work/dobry.dat" "--help" "--version"; do
    # shellcheck disable=SC2086
    err=$(env -i "$program" $args 2>&1 >/dev/full)
    status=$?
    [ "$status" -eq 1 ] || fail "'$args' > /dev/full: status $status"
    [ "$(wc -l <<<"$err")" -eq 1 ] && grep -q '^regresja: ' <<<"$err" || fail "'$args' > /dev/full: $err"
  done
  err=$(env -i LANG=pl_PL.UTF-8 "$program" --fit "$work/dobry.dat" 2>&1 >/dev/full)
  [ "$err" = "regresja: nie można pisać na standardowe wyjście: brak miejsca na dysku" ] ||
    fail "/dev/full in Polish: $err"
fi

# The range, standard input and the formats.
out=$(fit --from 2 --to 3 "$work/dobry.dat") && fail "two points fitted"
out=$(fit --from 2 "$work/dobry.dat") || fail "--from: status $?"
[ "$(value n <<<"$out")" = 3 ] || fail "--from 2: $out"
out=$(fit --to 3 - <"$work/dobry.dat") || fail "stdin: status $?"
[ "$(value file <<<"$out")" = - ] && [ "$(value n <<<"$out")" = 3 ] || fail "stdin: $out"
out=$(env -i LANG=pl_PL.UTF-8 "$program" --fit --format=window "$work/dobry.dat") || fail "window: status $?"
[ "$(printf '%s' "$out" | tr '\n' '|')" = "file	$work/dobry.dat|n	4|A	2,040E+0|sA	6,481E-2|B	-5,000E-2|sB	1,775E-1|r	0,998992298023759" ] ||
  fail "window format: $out"
out=$(fit --format=json "$work/dobry.dat" "$work/brak.dat")
[ $? -eq 1 ] || fail "json: status"
[ "$(sed -n 2p <<<"$out")" = "{\"file\":\"$work/brak.dat\",\"error\":\"File not found.\",\"reason\":\"Nie ma pliku „brak.dat”.\"}" ] || fail "json error: $out"
grep -q "^{\"file\":\"$work/dobry.dat\",\"n\":4,\"A\":2.04,\"sA\":0.06480740698407837," <<<"$out" || fail "json: $out"
if command -v python3 >/dev/null; then
  python3 -c 'import json,sys; [json.loads(l) for l in sys.stdin]' <<<"$out" || fail "json does not parse"
fi

# A spreadsheet's CSV file, by its name: the same fit as the point file.
printf 'x;y\r\n1;2\r\n2;4,1\r\n3;5,9\r\n4;8,2\r\n' >"$work/arkusz.csv"
out=$(fit "$work/arkusz.csv") || fail "csv: status $?"
[ "$(value A <<<"$out")" = 2.04 ] && [ "$(value n <<<"$out")" = 4 ] || fail "csv: $out"

# The uncertainties: read and checked with -u, ignored without it; with a
# u(y) on every point they make the fit a weighted one.
printf '1 2 0.1\r\n2 4.1 0.1\r\n3 5.9 0.2\r\n4 8.2 0.1\r\n' >"$work/niepewnosci.dat"
printf '1 2 0.1\r\n2 4.1\r\n3 5.9 0.2\r\n4 8.2 0.1\r\n' >"$work/mieszany.dat"
plain=$(fit "$work/dobry.dat" | tail -n +2)
for args in "$work/niepewnosci.dat" "$work/mieszany.dat"; do
  out=$(fit $args) || fail "$args: status $?"
  [ "$(tail -n +2 <<<"$out")" = "$plain" ] || fail "$args: $out"
done
for args in "-u $work/niepewnosci.dat" "--uncertainties $work/niepewnosci.dat"; do
  out=$(fit $args) || fail "$args: status $?"
  [ "$(value method <<<"$out")" = wls ] || fail "$args: not weighted: $out"
  [ "$(cut -f1 <<<"$out" | tr '\n' ' ')" = "file method n A sA B sB cov r dof chi2 p sA_scaled sB_scaled " ] ||
    fail "$args: keys: $out"
done
# York's fit: Pearson's data with York's weights (u = 1/sqrt(w)), by name and
# from standard input, every published digit; a bad u(x) names its row.
awk 'BEGIN { split("0 .9 1.8 2.6 3.3 4.4 5.2 6.1 6.5 7.4", x, " ");
             split("5.9 5.4 4.4 4.6 3.5 3.7 2.8 2.8 2.4 1.5", y, " ");
             split("1000 1000 500 800 200 80 60 20 1.8 1", wx, " ");
             split("1 1.8 4 8 20 20 70 70 100 500", wy, " ");
             for (i = 1; i <= 10; i++) printf "%s %s %.17g %.17g\n", x[i], y[i], 1 / sqrt(wx[i]), 1 / sqrt(wy[i]) }' \
  >"$work/york.dat"
for source in "$work/york.dat" -; do
  out=$(fit -u "$source" <"$work/york.dat") || fail "York $source: status $?"
  [ "$(cut -f1 <<<"$out" | tr '\n' ' ')" = "file method n A sA B sB cov dof chi2 p sA_scaled sB_scaled " ] ||
    fail "York $source: keys: $out"
  [ "$(value method <<<"$out")" = york ] && [ "$(value dof <<<"$out")" = 8 ] || fail "York $source: $out"
  for check in "A 4 -0.4805" "B 5 5.4799" "sA 4 0.05799" "sB 4 0.2950" "chi2 5 11.866"; do
    read -r key count digits <<<"$check"
    [ "$(awk -v v="$(value "$key" <<<"$out")" -v c="$count" 'BEGIN { printf "%#.*g", c, v }')" = "$digits" ] ||
      fail "York $source: $key to $count digits: $out"
  done
done
sed '3s/ 0.044721359549995794 / -0.1 /' "$work/york.dat" >"$work/york-zly.dat"
out=$(fit -u "$work/york-zly.dat") && fail "York: a bad u(x) fitted: $out"
grep -q '^reason	Wiersz 3 pliku: niepewność u(x) nie jest liczbą większą od zera' <<<"$out" ||
  fail "York: the bad row not named: $out"
# NIST's NoInt2 through the origin, with -0 and --through-origin: A to its
# certified digits.
printf '4 3\n5 4\n6 4\n' >"$work/noint2.dat"
for option in -0 --through-origin; do
  out=$(fit "$option" "$work/noint2.dat") || fail "$option: status $?"
  [ "$(value method <<<"$out")" = origin ] && [ "$(value A <<<"$out")" = 0.7272727272727273 ] &&
    [ "$(value sA <<<"$out")" = 0.04208273180784325 ] || fail "$option: $out"
done
err=$(env -i "$program" -0 "$work/noint2.dat" 2>&1) && fail "-0 without --fit ran"
[ "$(head -n1 <<<"$err")" = "regresja: --through-origin goes with --fit" ] || fail "-0 alone: $err"
out=$(fit -u "$work/mieszany.dat") && fail "-u: mixed counts fitted: $out"
grep -q '^error	Wiersz 2 pliku ma 2 liczby' <<<"$out" || fail "-u: mixed counts: $out"
err=$(env -i "$program" -u "$work/dobry.dat" 2>&1) && fail "-u without --fit ran"
[ "$(head -n1 <<<"$err")" = "regresja: --uncertainties goes with --fit" ] || fail "-u alone: $err"

# Usage errors, help and version, in the user's language; the same with a
# display (one the window's program would take) as without.
for bad in "--fit" "--fit --from 0 $work/dobry.dat" "--fit --from x $work/dobry.dat" \
           "--fit --format=xml $work/dobry.dat" "--fit --nosuch $work/dobry.dat" "--fit --from" \
           "--from 2 $work/dobry.dat" "--to=3 $work/dobry.dat" "$work/dobry.dat $work/zly.dat" \
           "--fitt $work/dobry.dat" "--bogus" "-x $work/dobry.dat" "--style fusion -q" \
           "-- $work/dobry.dat $work/zly.dat"; do
  for display in "" QT_QPA_PLATFORM=offscreen; do
    # shellcheck disable=SC2086
    err=$(env -i $display "$program" $bad 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 2 ] || fail "'$bad' $display: status $status: $err"
    grep -q '^Usage: regresja' <<<"$err" || fail "'$bad' $display: no usage on standard error: $err"
  done
  # shellcheck disable=SC2086
  err=$(env -i LANG=pl_PL.UTF-8 "$program" $bad 2>&1 >/dev/null)
  grep -q '^Użycie: regresja' <<<"$err" || fail "'$bad' in Polish: $err"
done
err=$(env -i "$program" --fitt "$work/dobry.dat" 2>&1)
[ "$(head -n1 <<<"$err")" = "regresja: unknown option --fitt" ] || fail "--fitt: $err"
err=$(env -i LANG=pl_PL.UTF-8 "$program" --bogus 2>&1)
[ "$(head -n1 <<<"$err")" = "regresja: nieznana opcja --bogus" ] || fail "--bogus in Polish: $err"
# The toolkit's own options, and a name after --, are the window's: without
# a display it says it has none.
for good in "--style fusion $work/dobry.dat" "-style=fusion" "-reverse --platformtheme x" \
            "-- --bogus"; do
  # shellcheck disable=SC2086
  err=$(env -i "$program" $good 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "'$good': status $status: $err"
  grep -q '^regresja: no graphical display found' <<<"$err" || fail "'$good': $err"
done
err=$(env -i LANG=pl_PL.UTF-8 "$program" --fit --from x "$work/dobry.dat" 2>&1)
[ "$(head -n1 <<<"$err")" = "regresja: --from przyjmuje numer punktu od 1" ] || fail "Polish usage error: $err"
help=$(env -i "$program" --help) || fail "--help: status $?"
grep -q -- '--fit  *fit each FILE' <<<"$help" || fail "--help: $help"
grep -q -- '-u, --uncertainties' <<<"$help" || fail "--help: no --uncertainties: $help"
grep -q 'gives the weighted fit' <<<"$help" || fail "--help: -u does not say it weights the fit"
grep -q -- '-0, --through-origin' <<<"$help" || fail "--help: no --through-origin: $help"
help=$(env -i LC_ALL=pl_PL.UTF-8 "$program" --help) || fail "Polish --help: status $?"
grep -q -- '--fit  *dopasowuje prostą do każdego PLIKU' <<<"$help" || fail "Polish --help: $help"
help=$(env -i LANG=pl_PL.UTF-8 LC_MESSAGES=C.UTF-8 "$program" --help)
grep -q '^Usage:' <<<"$help" || fail "LC_MESSAGES before LANG: $help"
for lang in C.UTF-8 pl_PL.UTF-8; do
  env -i LANG=$lang "$program" --version | head -n1 | grep -Eq '^regresja [0-9]+\.[0-9]+\.[0-9]+$' ||
    fail "--version under $lang"
done
echo "command line: OK"

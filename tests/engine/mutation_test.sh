#!/usr/bin/env bash
# Numbers damaged files: our fixtures and qpdf's rewrites of them, with bytes changed by
# zzuf under fixed seeds. Every file must end numbered or refused with a message: no
# crash, no hang, no sanitizer report, and no refusal in MuPDF's words instead of ours.
#
# mutation_test.sh LUMAREK_BATCH LUMAREK_MAKE_SAMPLE_SET
set -uo pipefail

batch=$1
make_sample_set=$2
skip=77
for tool in zzuf qpdf timeout; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit $skip; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/base" "$work/mutated"

"$make_sample_set" "$work/base" --files 4 --pages 20 >/dev/null || exit 1
# The same pages as other writers lay them out: object streams, linearized, and
# owner-protected with RC4.
first=$(ls "$work/base" | head -n 1)
qpdf --object-streams=generate "$work/base/$first" "$work/base/streams.pdf"
qpdf --linearize "$work/base/$first" "$work/base/linearized.pdf"
qpdf --allow-weak-crypto --encrypt '' OWNER 128 --use-aes=n -- "$work/base/$first" \
  "$work/base/protected.pdf"

settings="$work/settings.json"
echo '{"merge": true, "page_numbering": true, "prefix": "Anlage"}' >"$settings"

for file in "$work"/base/*.pdf; do
  stem=$(basename "$file" .pdf | tr ' ' '_')
  for ratio in 0.0005 0.002; do
    for seed in 1 2 3 4 5; do
      zzuf -s "$seed" -r "$ratio" <"$file" >"$work/mutated/$stem-r$ratio-s$seed.pdf"
    done
  done
done

failures=0
# Runs lumarek-batch over one folder; reports what it did wrong, if anything.
check_run() {
  local folder=$1 label=$2
  local out="$work/out.txt" err="$work/err.txt"
  timeout 120 "$batch" "$folder" --settings "$settings" >"$out" 2>"$err"
  local code=$?
  local problem=""
  if [ "$code" -eq 124 ]; then
    problem="hangs"
  elif [ "$code" -ne 0 ] && [ "$code" -ne 1 ]; then
    problem="ends with exit code $code"
  elif grep -q -E "AddressSanitizer|LeakSanitizer|runtime error:" "$err"; then
    problem="has a sanitizer report"
  elif grep -q -E "not a dict|not an array|object out of range" "$out" "$err"; then
    problem="is refused in MuPDF's words"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $label $problem"
    cat "$out" "$err" | head -n 20
    failures=$((failures + 1))
  fi
}

for file in "$work"/mutated/*.pdf; do
  folder="$work/one"
  rm -rf "$folder" && mkdir "$folder" && cp "$file" "$folder/"
  check_run "$folder" "$(basename "$file")"
done
# All of them in one run, into one merged file.
check_run "$work/mutated" "the whole folder"

count=$(ls "$work"/mutated/*.pdf | wc -l)
echo "$count mutated files, $failures failures"
[ "$failures" -eq 0 ]

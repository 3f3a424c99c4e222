# Sourced by .ci/run: steps that run as soon as the steps they come after have passed.
# shellcheck shell=bash
#
#   step NAME AFTER COMMAND...   # AFTER: step names joined by commas, or - for none
#   run_steps                    # runs them all; status 1 when one failed
#
# COMMAND may be a function of the caller's. Each step's output goes to build/ci/NAME.log and is
# printed, whole, when the step ends, with its time; a step after a failed one is skipped.

ci_logs=build/ci
ci_order=()
declare -A ci_after=() ci_command=() ci_state=() ci_pid=() ci_began=()

step() {  # NAME AFTER COMMAND...
  local name=$1 after=$2
  shift 2
  [ -z "${ci_command[$name]:-}" ] || { echo "ci: step $name is named twice" >&2; exit 2; }
  ci_order+=("$name")
  ci_after[$name]=${after//,/ }
  [ "$after" = "-" ] && ci_after[$name]=""
  ci_command[$name]=$(printf '%q ' "$@")
  ci_state[$name]=waiting
}

# "ready", "skip" (a step it comes after failed or was skipped) or "wait".
ci_readiness() {  # NAME
  local before
  for before in ${ci_after[$1]}; do
    [ -n "${ci_state[$before]:-}" ] || { echo "ci: step $1 comes after unknown $before" >&2; exit 2; }
    case ${ci_state[$before]} in
      passed) ;;
      failed | skipped) echo skip; return ;;
      *) echo wait; return ;;
    esac
  done
  echo ready
}

ci_start() {  # NAME
  local name=$1
  ci_state[$name]=running
  ci_began[$name]=$SECONDS
  echo "== $name: started at $((SECONDS - ci_t0)) s"
  (eval "${ci_command[$name]}") </dev/null >"$ci_logs/$name.log" 2>&1 &
  ci_pid[$name]=$!
}

ci_finish() {  # NAME STATUS
  local name=$1 status=$2
  echo "== $name: output"
  sed 's/^/  /' "$ci_logs/$name.log"
  if [ "$status" -eq 0 ]; then
    ci_state[$name]=passed
  else
    ci_state[$name]=failed
  fi
  echo "== $name: ${ci_state[$name]} (status $status) after $((SECONDS - ci_began[$name])) s," \
    "at $((SECONDS - ci_t0)) s"
}

run_steps() {
  local name progress done_pid status running
  ci_t0=$SECONDS
  mkdir -p "$ci_logs"
  while :; do
    progress=1
    while [ "$progress" -eq 1 ]; do  # start what can start, skip what never can
      progress=0
      for name in "${ci_order[@]}"; do
        [ "${ci_state[$name]}" = waiting ] || continue
        case $(ci_readiness "$name") in
          ready) ci_start "$name"; progress=1 ;;
          skip) ci_state[$name]=skipped; echo "== $name: skipped"; progress=1 ;;
        esac
      done
    done
    running=0
    for name in "${ci_order[@]}"; do [ "${ci_state[$name]}" = running ] && running=1; done
    [ "$running" -eq 1 ] || break
    status=0
    wait -n -p done_pid || status=$?
    for name in "${ci_order[@]}"; do
      if [ "${ci_state[$name]}" = running ] && [ "${ci_pid[$name]}" = "$done_pid" ]; then
        ci_finish "$name" "$status"
      fi
    done
  done
  local failed=() skipped=()
  echo "== steps, in $((SECONDS - ci_t0)) s:"
  for name in "${ci_order[@]}"; do
    echo "  $name: ${ci_state[$name]}"
    [ "${ci_state[$name]}" = failed ] && failed+=("$name")
    [ "${ci_state[$name]}" = skipped ] && skipped+=("$name")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ci: failed: ${failed[*]}${skipped[*]:+; skipped: ${skipped[*]}}" >&2
    return 1
  fi
  echo "ci: every step passed"
}

# The two everyday commands are `make run` and `make test`; both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
LABEL ?=

CTEST_FLAGS = --output-on-failure --timeout 300 -j $(JOBS) $(if $(LABEL),-L '$(LABEL)')
CONFIGURE   = cmake -S . -G Ninja -Wno-dev

export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps configure build test run run-sim print-run-targets bench install test-asan test-tsan \
        test-valgrind fuzz clean

# The program runs on the desktop unless the caller chose a platform (QT_QPA_PLATFORM=offscreen
# tries it without a display); the tests' offscreen default above does not apply to it.
CALLER_PLATFORM = $(filter environment command line,$(origin QT_QPA_PLATFORM))
RUN_ENV = $(if $(CALLER_PLATFORM),QT_QPA_PLATFORM=$(QT_QPA_PLATFORM),-u QT_QPA_PLATFORM)

deps:
	@tools/deps.sh

configure: deps
	@$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Each test program also runs whole with its tests shuffled (see tests/CMakeLists.txt); SEED
# picks the order, and a failing order comes back with the same SEED.
SEED ?= 1
test: build
	@echo "Shuffled whole-program runs: seed $(SEED) (make test SEED=n for another order)"
	cd $(BUILD) && TORVELLAN_TEST_SEED=$(SEED) ctest $(CTEST_FLAGS)

# `make run` builds only the program and what it opens beside itself (the help file), not the
# tests or benchmarks; run-sim adds the simulator. The step count comes first, as a fresh
# build takes minutes. tests/tools/run_targets_test.py holds `make run` to that.
RUN_TARGETS = torvellan torvellan_help
RUN_SIM_TARGETS = $(RUN_TARGETS) logger-sim
define build_targets
	@steps=$$(ninja -C $(BUILD) -n $(1) | sed -n 's|^\[[0-9]*/\([0-9]*\)\].*|\1|p' | tail -1); \
	    echo "Building $(1): $${steps:-0} steps"
	@cmake --build $(BUILD) -j $(JOBS) --target $(1)
endef

run: configure
	$(call build_targets,$(RUN_TARGETS))
	env $(RUN_ENV) $(BUILD)/app/torvellan

# The program with the logger simulator on a pseudo-terminal (SIM_ARGS: the simulator's
# options); see tools/run-sim.sh.
run-sim: configure
	$(call build_targets,$(RUN_SIM_TARGETS))
	env $(RUN_ENV) tools/run-sim.sh $(BUILD)

# The targets `make run` builds, for the check in tests/tools.
print-run-targets:
	@echo $(RUN_TARGETS)

# The program into $(PREFIX)/lib/torvellan with a link in $(PREFIX)/bin, the desktop's
# launcher and icons, then the cable's device rules (see README). DESTDIR stages it all.
PREFIX ?= /usr/local
install: build
	tools/install.sh $(BUILD) $(PREFIX)
	tools/install-rules.sh $(BUILD)/70-torvellan-cables.rules $(PREFIX)

bench: build
	@for b in $(BUILD)/bench/*/*_bench; do [ -x "$$b" ] && "$$b" || exit 1; done

# Sanitizer builds keep their own folders; "clean" means no report from our code. Reports that
# Qt's uninstrumented libraries cause are suppressed in tests/sanitizers/, and test-tsan sums
# how often each entry matched (ctest shows nothing of a passing test). TSan's longest history
# restores the earlier stack of a report, which those entries need to match. The first report
# not suppressed ends the run (halt_on_error), so TSan's check for an address reported before
# finds nothing to drop; it scanned a list that grew with each suppressed report, and with
# millions of them from QtGui's pooled thread a test that paints a large window ran for minutes.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$(CURDIR)/tests/sanitizers/asan.supp \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
          TSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1:history_size=7:print_suppressions=1:suppress_equal_addresses=0

test-asan: deps
	@$(CONFIGURE) -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVELLAN_SANITIZE=address \
	    -DTORVELLAN_BUILD_BENCH=OFF -DTORVELLAN_UNITY_BUILD=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SAN_ENV) ctest $(CTEST_FLAGS)

test-tsan: deps
	@$(CONFIGURE) -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTORVELLAN_SANITIZE=thread \
	    -DTORVELLAN_BUILD_BENCH=OFF -DTORVELLAN_UNITY_BUILD=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	cd build-tsan && $(SAN_ENV) ctest $(CTEST_FLAGS); status=$$?; \
	    awk '/^ThreadSanitizer: Matched/ {m = 1; next} m && /^[0-9]+ [a-z_]+:/ {n[$$2] += $$1; next} \
	         {m = 0} END {for (e in n) printf "suppressed %7d x %s\n", n[e], e}' \
	        Testing/Temporary/LastTest.log; exit $$status

# Memcheck over whole test programs (VALGRIND_TESTS, paths in the build folder), built with
# optimisation and line numbers in build-valgrind; each runs as JOBS gtest shards side by side
# (tools/valgrind-tests.sh). "clean" means 0 errors: tests/sanitizers/valgrind.supp names only
# Qt's and the system's libraries. VALGRIND_ORIGINS=yes shows where an uninitialised value came
# from, at about twice the time.
VALGRIND_TESTS ?= tests/app/app_tests tests/data/data_tests tests/services/services_tests \
                  tests/frame/frame_tests tests/frame/dialogs/frame_dialogs_tests \
                  tests/frame/ratedialogs/frame_ratedialogs_tests \
                  tests/views/common/views_common_tests tests/views/graph/views_graph_tests \
                  tests/views/table/views_table_tests \
                  tests/widgets/widgets_tests tests/platform/ui/gdi/platform_ui_gdi_tests \
                  tests/platform/ui/window/platform_ui_window_tests \
                  tests/platform/ui/controls/platform_ui_controls_tests \
                  tests/platform/ui/framework/platform_ui_framework_tests
VALGRIND_ORIGINS ?= no
test-valgrind:
	@tools/deps.sh --valgrind
	@$(CONFIGURE) -B build-valgrind -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTORVELLAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-valgrind -j $(JOBS) --target $(notdir $(VALGRIND_TESTS))
	TORVELLAN_VALGRIND_ORIGINS=$(VALGRIND_ORIGINS) \
	    tools/valgrind-tests.sh build-valgrind $(JOBS) $(VALGRIND_TESTS)

# Every fuzz target (or TARGET=name) for FUZZ_SECONDS each, built with clang in build-fuzz;
# prints executions, coverage, corpus and findings per target (fuzz/run.sh).
FUZZ_SECONDS ?= 60
TARGET ?=
fuzz:
	@tools/deps.sh --fuzz
	@$(CONFIGURE) -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	    -DTORVELLAN_FUZZ=ON -DTORVELLAN_BUILD_TESTS=OFF -DTORVELLAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(if $(TARGET),fuzz_$(TARGET),fuzz_targets)
	@fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(TARGET)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-valgrind build-fuzz

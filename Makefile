# The two everyday commands are `make play` and `make test`; each sets itself up.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build test sanitize tsan bench play fuzz fuzz-corpus clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORREL_SANITIZE=ON -DVORREL_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The tests that step clients on several threads (whole rounds and the network's trace), under
# ThreadSanitizer: only their program and the layers it needs are built.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
	  -DVORREL_TSAN=ON -DVORREL_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target vorrel_threads_tests
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/vorrel_threads_tests

# A whole Puppets match of 24 bots on the embedded relay, with progress and results.
PLAY_ARGS ?= --mode puppets --players 24 --seed 1
play: build
	@$(BUILD)/app/vorrel play $(PLAY_ARGS)

# Each libFuzzer harness of fuzz/ for FUZZ_SECONDS, from its seed corpus in fuzz/corpus/<harness>;
# what it finds new goes to $(FUZZ_BUILD)/corpus, a failing input to $(FUZZ_BUILD)/artifacts.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZERS = relay_peer client_packets chat_record prefs_file language_table
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVORREL_FUZZ=ON -DVORREL_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vorrel_fuzzers
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  if ! $(FUZZ_BUILD)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f \
	      >$(FUZZ_BUILD)/fuzz_$$f.log 2>&1; then \
	    tail -n 40 $(FUZZ_BUILD)/fuzz_$$f.log; echo "fuzz: $$f failed (log: $(FUZZ_BUILD)/fuzz_$$f.log)"; exit 1; \
	  fi; \
	  echo "fuzz: $$f $$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ_BUILD)/fuzz_$$f.log) runs," \
	    "$$(sed -n 's/^stat::average_exec_per_sec: *//p' $(FUZZ_BUILD)/fuzz_$$f.log) per second"; \
	done

# Records the seed corpus afresh from a real match (the same every time).
fuzz-corpus: build
	@$(BUILD)/fuzz/vorrel_record_corpus fuzz/corpus

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

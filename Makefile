# ZLFace: make test | make demo | make screenshots | make test-asan | make test-tsan | make bench | make fuzz | make soak
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 4
SOAK_SECONDS ?= 300

.PHONY: all deps configure build test test-asan test-tsan demo bench fuzz soak screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DZLFACE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DZLFACE_TSAN=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) > /dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900 -R 'Thread|Wait|Event|Mutex|Pool|Semaphore|CriticalSection|Profile|GlibHost'

demo: build
	@$(BUILD)/bin/zlface-host

# Every window with sample data, LTR and RTL, at 96 and 144 DPI: $(BUILD)/screens/index.html.
screenshots: build
	@rm -rf $(BUILD)/screens
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bin/zlface-screens $(BUILD)/screens

bench: deps
	@bash scripts/install-deps.sh bench
	@cmake -S . -B $(BUILD)-bench -G Ninja -DZLFACE_BENCH=ON -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@rm -f $(BUILD)-bench/ratios.txt
	@for b in $(BUILD)-bench/bin/bench_*; do [ -x "$$b" ] && "$$b" | tee -a $(BUILD)-bench/ratios.txt; done; true
	@echo; echo "== ratios (every target is an upper bound) =="; uptime
	@grep '^ratio ' $(BUILD)-bench/ratios.txt | awk '{ printf "%-45s %8s  target %-7s %s\n", $$2, $$3, $$5, ($$3 + 0 <= $$5 + 0) ? "met" : "MISSED" }'; true

# Every fuzz target for FUZZ_SECONDS each, FUZZ_PARALLEL at once (clang build).
fuzz:
	@bash scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DZLFACE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

# The windowless-API soak for SOAK_SECONDS, under ASan (with leak checks) and TSan.
soak: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DZLFACE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_soak
	@QT_QPA_PLATFORM=offscreen ZLFACE_SOAK_SECONDS=$(SOAK_SECONDS) $(ASAN_BUILD)/bin/test_soak
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DZLFACE_TSAN=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) > /dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_soak
	@QT_QPA_PLATFORM=offscreen ZLFACE_SOAK_SECONDS=$(SOAK_SECONDS) $(TSAN_BUILD)/bin/test_soak

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BUILD)-bench $(FUZZ_BUILD)

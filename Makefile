# Front door: make run | make test | make bench
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= $(shell nproc)

PACKAGES := build-essential cmake ninja-build pkg-config liblua5.4-dev nlohmann-json3-dev libssl-dev \
  libcurl4-openssl-dev libasio-dev libsqlite3-dev libcpp-httplib-dev libtomlplusplus-dev libcli11-dev \
  libfmt-dev openssl curl libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev libstb-dev clang libclang-rt-14-dev openjdk-17-jdk-headless \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei xvfb libbox2d-dev \
  imagemagick lld

.PHONY: deps configure build run play test bench fuzz test-sanitize tsan clean

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DREEL_SANITIZE=$(SANITIZE) $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The bounded headless run; a frame every two game minutes and the last one go to the data folder.
SHOTS := build/demo-data/screenshots
run: build
	$(BUILD)/app/reelhost --config reelhost.toml --screenshot-every 120 $(SHOTS) --screenshot $(SHOTS)/last.png

# The demo in a desktop window on the real clock until its close button (ARGS="--screen 540x960").
play: build
	$(BUILD)/app/reelhost --config reelhost.toml --window --step 0 --seconds 86400 $(ARGS)

# The README's five pictures of the demo (docs/screenshots/), played headless on the stepped clock.
.PHONY: screenshots
screenshots: build
	tools/screenshots.sh $(BUILD) docs/screenshots

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (ASan + UBSan), with a table of executions, edges and findings.
FUZZ_SECONDS ?= 60
fuzz: build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh $(BUILD)

# The fuzz target is already built with ASan; benchmarks are not part of this build.
test-sanitize:
	$(MAKE) test BUILD=build-asan SANITIZE=ON BUILD_TYPE=Debug CMAKE_EXTRA="-DREEL_FUZZ=OFF -DREEL_BUILD_BENCH=OFF"

# The SDK bridge's JNI and main-thread-queue tests under ThreadSanitizer (the JVM itself is not
# instrumented, so its modules are ignored).
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEL_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target engine_java_tests sdk_tests
	TSAN_OPTIONS=ignore_noninstrumented_modules=1 build-tsan/tests/engine_java_tests
	TSAN_OPTIONS=ignore_noninstrumented_modules=1 build-tsan/tests/sdk_tests

# Every benchmark; BENCH_ARGS="--benchmark_filter=Startup" picks some. The frame-time and start-up
# figures of the real game run the runner itself (bench/scripts/README.md).
BENCH_ARGS ?=
bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target reelhost_bench
	$(BUILD)/bench/reelhost_bench $(BENCH_ARGS)

clean:
	rm -rf build build-asan build-tsan

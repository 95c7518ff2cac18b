# Quorvant: build, run and test. Every target first installs missing Debian packages.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

DEB_PACKAGES := g++ cmake ninja-build pkg-config qt6-base-dev qt6-httpserver-dev \
  libsqlcipher-dev nlohmann-json3-dev libboost-stacktrace-dev libgtest-dev libgmock-dev \
  libbenchmark-dev fonts-liberation2 libgl1-mesa-dev qt6-websockets-dev libxkbcommon-dev \
  ca-certificates zlib1g-dev

# The fuzz targets of the readers (tests/fuzz), built by clang with AddressSanitizer in
# their own build folder and run FUZZ_SECONDS each, FUZZ_JOBS at a time.
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 4

.PHONY: all deps configure build program run test test-as-user bench demo clean fuzz fuzz-build

DEMO_HOME ?= $(CURDIR)/demo-data

all: build

deps:
	@tools/install-deps.sh $(DEB_PACKAGES)

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and the market generator alone, with what they link: no test or benchmark.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvant generate_market

run: program
	$(BUILD)/src/app/quorvant

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# As the superuser: the tests once more as a user whom access rights bind (a user id that no
# account has), on the same build tree (tools/test-as-user.sh).
test-as-user: build
	tools/test-as-user.sh $(BUILD) $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then QT_QPA_PLATFORM=offscreen "$$b" || exit 1; fi; \
	done

# A synthetic market in its own data folder, made once, then the program on it. A market
# made earlier is brought up to date first, so that the scanners find fresh securities.
demo: program
	@if [ ! -f "$(DEMO_HOME)/Halvorsk/Quorvant/data/securities.db" ]; then \
	  mkdir -p "$(DEMO_HOME)" && \
	  XDG_DATA_HOME="$(DEMO_HOME)" $(BUILD)/tools/generate_market --exchanges 3 --securities 40 --bars 1500 \
	    --last-date $$(date +%Y%m%d); \
	else \
	  XDG_DATA_HOME="$(DEMO_HOME)" $(BUILD)/tools/generate_market --bring-up-to-date; \
	fi
	XDG_DATA_HOME="$(DEMO_HOME)" $(BUILD)/src/app/quorvant

fuzz-build: deps
	@tools/install-deps.sh $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUORVANT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer in their own build
# folder and run there: a memory error, undefined behaviour or a leak fails the test that
# made it (the build runs each test executable once, to list its tests, under the same
# options).
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV := QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
.PHONY: sanitize

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANT_SANITIZE=ON
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)

# Front door of the build. `make test` and `make run` do all set-up themselves.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
# ccache (when present) hashes paths relative to this tree, so every clone shares its objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps test bench fuzz run content preview clean tsan-audio

all: test

deps:
	@./tools/setup-deps

build/test/build.ninja: CMakeLists.txt | deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
	    -DVOST_SANITIZE=ON -DVOST_TESTS=ON -DVOST_UNITY=ON \
	    -DVOST_TEST_COMPILE_OPTIONS=-Og

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && VOST_PLATFORM=null SDL_VIDEODRIVER=offscreen ctest -j $(JOBS) --output-on-failure

build/tsan/build.ninja: CMakeLists.txt | deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-fsanitize=thread -g -O1" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DVOST_TESTS=ON

# The audio tests under ThreadSanitizer: the music thread, the mixer and SDL's audio thread.
tsan-audio: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target test_audio
	build/tsan/tests/engine/audio/test_audio

# The content of data/ built into build/test/game/ ("make test" and "make run" build it too,
# as part of every build).
content: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS) --target content

# A contact sheet of the engine's pictures, build/preview/engine.png, for looking at them,
# made with the release build's tools when that tree is there (else the test tree's).
PREVIEW_TREE := $(if $(wildcard build/release/build.ninja),build/release,build/test)

preview: deps $(PREVIEW_TREE)/build.ninja
	cmake --build $(PREVIEW_TREE) -j $(JOBS) --target content
	rm -rf build/preview && mkdir -p build/preview/files
	$(PREVIEW_TREE)/tools/vpk/vpk extract $(PREVIEW_TREE)/game/Engine.vpk build/preview/files
	cp $(PREVIEW_TREE)/game/splash.bmp build/preview/files/
	cd build/preview/files && for f in *.dds *.bmp; do convert "$$f" -sample '64x64<' -sample '256x256<' "$${f%.*}-$${f##*.}.png"; done
	$(PREVIEW_TREE)/tools/font/font --sample build/preview/files/Font_Tahoma_8_256.uv build/preview/files/Font_Tahoma_8_256.dds \
	    build/preview/files/text-sample.bmp "Lamp 8: The quick brown fox jumps over the lazy dog." \
	    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG? 0123456789" "!\"#$$%&'()*+,-./:;<=>@[\\]^_\`{|}~ » ×"
	convert build/preview/files/text-sample.bmp build/preview/files/text-sample.png
	montage -background '#404040' -geometry '+8+8' build/preview/files/*.png build/preview/engine.png
	@echo "build/preview/engine.png"

build/release/build.ninja: CMakeLists.txt | deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOST_TESTS=OFF -DVOST_BENCH=ON

bench: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)
	@set -e; for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# Release build, then Tolvent started in a real window from the game folder the build produces.
run: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)
	@test -x build/release/game/tolvent || { echo "build/release/game/tolvent was not built"; exit 1; }
	cd build/release/game && ./tolvent

build/fuzz/build.ninja: CMakeLists.txt | deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVOST_TESTS=OFF -DVOST_FUZZ=ON

# Builds every fuzz target. Run one with a scratch corpus first (libFuzzer writes new inputs
# into the first folder), e.g. mkdir -p /tmp/ini && build/fuzz/fuzz/fuzz_ini /tmp/ini fuzz/corpus/fuzz_ini
fuzz: deps build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build

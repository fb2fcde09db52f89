# The two commands a fresh Debian machine needs: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build asan clang clean

deps:
	bash scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	bash scripts/run-game

test: build
	ctest --preset release -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clang: deps
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)

clean:
	rm -rf build

# Every folder that holds C++ sources, lowest first, and the folders each one
# includes: exactly the arrows that exist. A new arrow, an arrow that points
# up, an arrow no longer used and a folder the table does not place all fail,
# so that a new dependency is a decision written here and the drawing in
# docs/architecture.md stays true. The tests include every layer of the
# programs; only the benchmarks include the tests' fixtures.
set(layers text waits serial firmware engine frontend records tools driver cli ui fuzz tests bench)
set(uses_text "")
set(uses_waits "")
set(uses_serial text waits)
set(uses_firmware text)
set(uses_engine waits serial firmware)
set(uses_frontend text waits serial firmware engine)
set(uses_records text)
# The virtual logger, which the driver runs for --simulate.
set(uses_tools waits serial firmware engine)
set(uses_driver text waits serial firmware engine frontend records tools)
set(uses_cli text waits serial firmware engine frontend records driver)
set(uses_ui text serial firmware engine frontend records driver)
set(uses_fuzz firmware engine)
# The benchmarks measure the programs' parts on the tests' fixtures.
set(uses_bench waits serial firmware engine records tools driver cli ui tests)
set(uses_tests text waits serial firmware engine frontend records tools driver cli ui)

// The machine's start in the page: its clocks count from here.
#pragma once

namespace web {

void startMachine();

}  // namespace web

// The title picture and the end screen.
#pragma once

void alkukuva();
void loppuTXT();

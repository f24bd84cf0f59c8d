/*
 * Defines the shared colours, each as red, green, blue, alpha.
 */
#include "Colors.h"

const rgb_color bg_color = {216, 216, 216, 0};
const rgb_color enabled_color = {200, 0, 0, 0};
const rgb_color disabled_color = {0, 0, 0, 0};
const rgb_color selected_color = {178, 178, 178, 255};

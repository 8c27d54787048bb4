/*
 * Allocates aligned storage for just the n diagonal elements.
 */
#include "velt_diagonal_matrix.h"

velt_diagonal_matrix::velt_diagonal_matrix(int n) : storage(n, alignment) {}

velt_diagonal_matrix::velt_diagonal_matrix(int n, double value) : storage(n, value, alignment) {}

#pragma once
// The first things a program asks of a geography it has just opened: its boxes, each chain's
// region and a few queries. A geography a reader accepted must answer them.

class Kestrels;

void UseGeography(const Kestrels& geography);

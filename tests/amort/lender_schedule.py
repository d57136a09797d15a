#!/usr/bin/env python3
"""A lender's amortization schedule worked in exact rational arithmetic, for checking the utility.

Reads one loan a line, "CENTS RATE MONTHS" (RATE in percent a year, as typed), and prints one line
for each: "refused" when the payment rounds to nothing, else "QUOTE COUNT LAST INTEREST DIGEST":
the quoted payment, how many payments there are, the last payment, the total interest and the sum
of each month's number times its interest, all in cents. Every payment but the last is the quote;
each month's interest is rounded half up to the cent; the last payment clears the balance, and a
quote that repays the loan before the term ends the schedule there.
"""
import math
import sys
from fractions import Fraction


def half_up(x):
    return math.floor(x + Fraction(1, 2))


def schedule(cents, rate, months):
    principal = Fraction(cents)
    r = Fraction(rate) / 1200
    if r == 0:
        exact = principal / months
    else:
        exact = principal * r / (1 - (1 + r) ** (-months))
    quote = half_up(exact)
    if quote <= 0:
        return "refused"
    balance = principal
    total = digest = 0
    count = 0
    last = None
    for k in range(1, months + 1):
        interest = half_up(balance * r)
        total += interest
        digest += k * interest
        count = k
        if k == months or quote >= balance + interest:
            last = balance + interest
            break
        balance -= quote - interest
    return "%d %d %d %d %d" % (quote, count, last, total, digest)


for line in sys.stdin:
    if line.strip():
        cents, rate, months = line.split()
        print(schedule(int(cents), rate, int(months)))

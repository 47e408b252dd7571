"""The statistics of a tournament: per arm and between two arms paired by
seed, and the sequential rule that ends a tournament once a difference is
decided.  Standard library only.

    import stats
    stats.mean_interval([2, -1, 3])         # (mean, low, high), Student t
    stats.wilson(20, 30)                     # (share, low, high)
    stats.sprt([1, 0, 2, ...], margin=0.5)   # 'better', 'worse' or None

Intervals are two-sided 95% (CONFIDENCE).  Points: 3 a win, 1 a draw.
"""

import math

CONFIDENCE = 0.95
POINTS = {'win': 3, 'draw': 1, 'loss': 0}
# The sequential rule's defaults: the goal-difference margin either side
# of no difference, its two error rates, and the pairs it needs before the
# variance it estimates is worth trusting.
SPRT_MARGIN = 0.5
SPRT_ALPHA = 0.05
SPRT_BETA = 0.05
SPRT_MIN_PAIRS = 10


def outcome(goals_for, goals_against):
    if goals_for > goals_against:
        return 'win'
    return 'draw' if goals_for == goals_against else 'loss'


def points(goals_for, goals_against):
    return POINTS[outcome(goals_for, goals_against)]


def mean(values):
    return sum(values) / len(values) if values else None


def variance(values):
    """The sample variance (n - 1); None below two values."""
    if len(values) < 2:
        return None
    m = mean(values)
    return sum((v - m) ** 2 for v in values) / (len(values) - 1)


def incomplete_beta(a, b, x):
    """The regularized incomplete beta function I_x(a, b), by its continued
    fraction (Lentz), on the side where it converges fast."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    if x > (a + 1.0) / (a + b + 2.0):
        return 1.0 - incomplete_beta(b, a, 1.0 - x)
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) +
                     a * math.log(x) + b * math.log(1.0 - x)) / a
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1.0)
    d = 1.0 / (d if abs(d) > tiny else tiny)
    f = d
    for m in range(1, 300):
        for numerator in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                          -(a + m) * (a + b + m) * x /
                          ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1.0 + numerator * d
            d = 1.0 / (d if abs(d) > tiny else tiny)
            c = 1.0 + numerator / c
            c = c if abs(c) > tiny else tiny
            f *= c * d
        if abs(c * d - 1.0) < 1e-15:
            break
    return front * f


def t_cdf(t, df):
    """P(T <= t) for Student's t with df degrees of freedom."""
    tail = 0.5 * incomplete_beta(df / 2.0, 0.5, df / (df + t * t))
    return 1.0 - tail if t > 0 else tail


def t_quantile(p, df):
    """The t with t_cdf(t, df) = p, for 0.5 <= p < 1, by bisection."""
    low, high = 0.0, 1.0
    while t_cdf(high, df) < p:
        high *= 2.0
    for _ in range(200):
        middle = (low + high) / 2.0
        if t_cdf(middle, df) < p:
            low = middle
        else:
            high = middle
    return (low + high) / 2.0


def normal_quantile(p):
    """The standard normal quantile, by bisection on erf."""
    low, high = -40.0, 40.0
    for _ in range(200):
        middle = (low + high) / 2.0
        if 0.5 * (1.0 + math.erf(middle / math.sqrt(2.0))) < p:
            low = middle
        else:
            high = middle
    return (low + high) / 2.0


def mean_interval(values):
    """(mean, low, high): the mean with its 95% interval by Student's t;
    the interval is None below two values, and (mean, mean) when they are
    all equal."""
    if not values:
        return None, None, None
    m = mean(values)
    if len(values) < 2:
        return m, None, None
    half = (t_quantile(0.5 + CONFIDENCE / 2, len(values) - 1) *
            math.sqrt(variance(values) / len(values)))
    return m, m - half, m + half


def wilson(successes, n):
    """(share, low, high): a share with its 95% Wilson score interval;
    Nones for no trials."""
    if n == 0:
        return None, None, None
    z = normal_quantile(0.5 + CONFIDENCE / 2)
    share = successes / n
    centre = (share + z * z / (2 * n)) / (1 + z * z / n)
    half = (z * math.sqrt(share * (1 - share) / n + z * z / (4 * n * n)) /
            (1 + z * z / n))
    return share, max(0.0, centre - half), min(1.0, centre + half)


def distribution(values):
    """{value: count}, by value."""
    counts = {}
    for v in sorted(values):
        counts[v] = counts.get(v, 0) + 1
    return counts


def interval_dict(values):
    m, low, high = mean_interval(values)
    return {'mean': m, 'low': low, 'high': high, 'n': len(values)}


def arm_summary(results):
    """The figures of one arm's valid matches, each a dict with goals_for
    and goals_against."""
    games = [(r['goals_for'], r['goals_against']) for r in results]
    outcomes = [outcome(f, a) for f, a in games]
    wins, draws, losses = (outcomes.count(o) for o in ('win', 'draw', 'loss'))
    share, low, high = wilson(wins, len(games))
    return {
        'matches': len(games), 'wins': wins, 'draws': draws,
        'losses': losses, 'points': sum(POINTS[o] for o in outcomes),
        'points_per_match': interval_dict([POINTS[o] for o in outcomes]),
        'goals_for': sum(f for f, _ in games),
        'goals_against': sum(a for _, a in games),
        'goal_difference': interval_dict([f - a for f, a in games]),
        'win_rate': {'share': share, 'low': low, 'high': high},
        'goals_for_distribution': distribution([f for f, _ in games]),
        'goals_against_distribution': distribution([a for _, a in games]),
        'scores': distribution(['%d:%d' % g for g in games]),
    }


def paired(results_a, results_b, figure):
    """[(seed, figure of a minus figure of b)] of every seed both arms
    played validly, in order of seed; figure(result) is a number or None
    (the pair is then left out)."""
    by_seed = {r['seed']: r for r in results_b}
    out = []
    for r in sorted(results_a, key=lambda r: r['seed']):
        other = by_seed.get(r['seed'])
        if other is None:
            continue
        a, b = figure(r), figure(other)
        if a is not None and b is not None:
            out.append((r['seed'], a - b))
    return out


def goal_difference(r):
    return r['goals_for'] - r['goals_against']


def match_points(r):
    return points(r['goals_for'], r['goals_against'])


def sprt_llr(differences, margin=SPRT_MARGIN):
    """The log-likelihood ratio of a mean difference +margin against
    -margin, the differences taken as normal with the variance estimated
    from them (a generalized SPRT); None below two differences or with no
    spread."""
    s2 = variance(differences)
    if not s2:
        return None
    return 2.0 * margin * sum(differences) / s2


def sprt_bounds(alpha=SPRT_ALPHA, beta=SPRT_BETA):
    """Wald's (lower, upper) bounds of the log-likelihood ratio."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def sprt(differences, margin=SPRT_MARGIN, alpha=SPRT_ALPHA, beta=SPRT_BETA,
         min_pairs=SPRT_MIN_PAIRS):
    """'better' once the differences decide for a mean of +margin (alpha:
    the chance of that when it is -margin), 'worse' for -margin (beta: its
    chance at +margin), None while undecided."""
    if len(differences) < min_pairs:
        return None
    llr = sprt_llr(differences, margin)
    if llr is None:
        return None
    lower, upper = sprt_bounds(alpha, beta)
    if llr >= upper:
        return 'better'
    if llr <= lower:
        return 'worse'
    return None

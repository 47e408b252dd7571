"""A tournament's figures from its matches' results: per arm, and the first
arm against each other paired by seed; the table printed at its end and
its picture.  Standard library only (the picture needs matplotlib).
"""


import stats

HALVES = ('1', '2')
SETTLED_PAIRS = 5  # the picture's scale fits the running intervals from here
ACCURACY = ('within_1', 'within_5', 'effort', 'recovery', 'capacity_p90')


def figure(result, *keys):
    """A figure of a result's coach figures by its keys; None when absent."""
    value = result.get('figures') or {}
    for key in keys:
        if not isinstance(value, dict) or value.get(key) is None:
            return None
        value = value[key]
    return value


def worn(result, half=None):
    """Worn-out player-cycles of our field players in the half, or in the
    match (None)."""
    if half is not None:
        return figure(result, 'worn', half)
    both = [figure(result, 'worn', h) for h in HALVES]
    return None if None in both else sum(both)


def present(values):
    return [v for v in values if v is not None]


def coach_summary(valid):
    """The coach's own figures over an arm's valid matches."""
    types = {k: sum(present(figure(r, 'opponent_types', k) for r in valid))
             for k in ('right', 'wrong', 'undetermined')}
    out = {'opponent_types': types}
    for name in ('accuracy', 'plain_accuracy'):
        out[name] = {k: stats.mean(present(figure(r, name, k)
                                           for r in valid))
                     for k in ACCURACY}
    out['worn'] = {h: stats.interval_dict(present(worn(r, h) for r in valid))
                   for h in HALVES}
    out['worn']['match'] = stats.interval_dict(present(worn(r)
                                                       for r in valid))
    out['refreshes'] = {k: sum(present(figure(r, 'refreshes', k)
                                       for r in valid))
                        for k in ('made', 'accepted', 'refused',
                                  'in_play_on')}
    out['missed_cycles'] = {k: sum(present(figure(r, k) for r in valid))
                            for k in ('server_missed', 'coach_missed')}
    return out


def arm_summary(results, name, options):
    mine = [r for r in results if r['arm'] == name]
    valid = [r for r in mine if r['valid']]
    reasons = {}
    for r in mine:
        if not r['valid']:
            reasons[r['reason']] = reasons.get(r['reason'], 0) + 1
    out = {'options': options, 'played': len(mine), 'valid': len(valid),
           'invalid': len(mine) - len(valid), 'invalid_reasons': reasons}
    out.update(stats.arm_summary(valid))
    out['coach'] = coach_summary(valid)
    return out


def pair_figures(results, a, b, margin, alpha, beta):
    """Arm a against arm b on the seeds both played validly."""
    mine = [r for r in results if r['arm'] == a and r['valid']]
    theirs = [r for r in results if r['arm'] == b and r['valid']]

    def difference(f):
        return [d for _, d in stats.paired(mine, theirs, f)]
    gd = difference(stats.goal_difference)
    lower, upper = stats.sprt_bounds(alpha, beta)
    out = {'a': a, 'b': b, 'pairs': len(gd),
           'goal_difference': stats.interval_dict(gd),
           'points': stats.interval_dict(difference(stats.match_points)),
           'worn': {h: stats.interval_dict(difference(
               lambda r, h=h: worn(r, h))) for h in HALVES + (None,)},
           'sprt': {'margin': margin, 'alpha': alpha, 'beta': beta,
                    'llr': stats.sprt_llr(gd, margin), 'lower': lower,
                    'upper': upper,
                    'decision': stats.sprt(gd, margin, alpha, beta)},
           'running': running_intervals(gd)}
    out['worn']['match'] = out['worn'].pop(None)
    return out


def running_intervals(differences):
    """[(pairs, mean, low, high)] of the first 2, 3, ... differences."""
    return [(n,) + stats.mean_interval(differences[:n])
            for n in range(2, len(differences) + 1)]


def pairs(results, arms, margin=stats.SPRT_MARGIN, alpha=stats.SPRT_ALPHA,
          beta=stats.SPRT_BETA):
    """The first arm against each other."""
    return [pair_figures(results, arms[0], b, margin, alpha, beta)
            for b in arms[1:]]


def summarize(results, arms, margin, alpha, beta):
    """summary.json: arms is [(name, options)]."""
    names = [n for n, _ in arms]
    return {'arms': {n: arm_summary(results, n, o) for n, o in arms},
            'pairs': pairs(results, names, margin, alpha, beta)}


# ----------------------------------------------------------------------
# The table


def signed(value, digits=2):
    return 'n/a' if value is None else '%+.*f' % (digits, value)


def interval(figures, digits=2):
    """"+1.23 [+0.45, +2.01]" of an interval_dict."""
    if figures['mean'] is None:
        return 'n/a'
    if figures['low'] is None:
        return signed(figures['mean'], digits)
    return '%s [%s, %s]' % (signed(figures['mean'], digits),
                            signed(figures['low'], digits),
                            signed(figures['high'], digits))


def plain(figures, digits=0):
    """"123 [45, 201]" of an interval_dict of counts."""
    if figures['mean'] is None:
        return 'n/a'
    if figures['low'] is None:
        return '%.*f' % (digits, figures['mean'])
    return '%.*f [%.*f, %.*f]' % (digits, figures['mean'], digits,
                                  figures['low'], digits, figures['high'])


def percent(share):
    return 'n/a' if share is None else '%.0f%%' % (100 * share)


def table(summary):
    """The summary as the terminal shows it."""
    lines = ['%-12s %5s %5s %4s %4s %4s %5s %9s  %-22s %-18s %s' % (
        'arm', 'valid', 'inval', 'W', 'D', 'L', 'pts', 'goals',
        'goal diff [95%]', 'win rate [95%]', 'worn 1st | 2nd half [95%]')]
    for name, a in summary['arms'].items():
        w = a['win_rate']
        lines.append('%-12s %5d %5d %4d %4d %4d %5d %9s  %-22s %-18s %s | %s'
                     % (name, a['valid'], a['invalid'], a['wins'], a['draws'],
                        a['losses'], a['points'],
                        '%d:%d' % (a['goals_for'], a['goals_against']),
                        interval(a['goal_difference']),
                        '%s [%s, %s]' % (percent(w['share']),
                                         percent(w['low']), percent(w['high']))
                        if w['share'] is not None else 'n/a',
                        plain(a['coach']['worn']['1']),
                        plain(a['coach']['worn']['2'])))
    lines.append('')
    for name, a in summary['arms'].items():
        c = a['coach']
        t = c['opponent_types']
        e, p = c['accuracy'], c['plain_accuracy']
        r = c['refreshes']
        lines.append(
            '%s: opponent types right %d, wrong %d, undetermined %d; '
            'stamina within 1%% %s (plain model %s), within 5%% %s (%s); '
            'refreshes %d, accepted %d, refused %d; missed cycles: server '
            '%d, coach %d' % (
                name, t['right'], t['wrong'], t['undetermined'],
                percent(e['within_1']), percent(p['within_1']),
                percent(e['within_5']), percent(p['within_5']),
                r['made'], r['accepted'], r['refused'],
                c['missed_cycles']['server_missed'],
                c['missed_cycles']['coach_missed']))
        for reason, count in sorted(a['invalid_reasons'].items()):
            lines.append('  invalid %d: %s' % (count, reason))
    for p in summary['pairs']:
        s = p['sprt']
        lines.append('')
        lines.append('%s - %s, %d seeds: goal difference %s, points %s, '
                     'worn player-cycles %s (1st half %s, 2nd %s)' % (
                         p['a'], p['b'], p['pairs'],
                         interval(p['goal_difference']),
                         interval(p['points']),
                         plain(p['worn']['match']), plain(p['worn']['1']),
                         plain(p['worn']['2'])))
        lines.append('  sequential test (+%g against -%g goals, alpha %g, '
                     'beta %g): %s, log-likelihood ratio %s within %.2f..%.2f'
                     % (s['margin'], s['margin'], s['alpha'], s['beta'],
                        {'better': '%s better' % p['a'],
                         'worse': '%s better' % p['b']}.get(
                             s['decision'], 'undecided'),
                        signed(s['llr']), s['lower'], s['upper']))
    return '\n'.join(lines)


# ----------------------------------------------------------------------
# The picture


def draw(summary, results, path):
    """Draws the goal difference per arm, the running interval of each
    paired difference and the worn-out player-cycles per half per arm into
    path; answers the line to print."""
    try:
        import matplotlib
        matplotlib.use('Agg')
        import matplotlib.pyplot as plt
    except ImportError:
        return 'tournament: no picture: matplotlib is not installed'
    names = list(summary['arms'])
    fig, axes = plt.subplots(1, 3, figsize=(16, 5))
    ax = axes[0]
    for i, name in enumerate(names):
        gds = [r['goals_for'] - r['goals_against'] for r in results
               if r['arm'] == name and r['valid']]
        spread = [i + 0.25 * ((k * 0.618) % 1 - 0.5)
                  for k in range(len(gds))]
        ax.scatter(spread, gds, s=12, alpha=0.5)
        g = summary['arms'][name]['goal_difference']
        if g['low'] is not None:
            ax.errorbar([i], [g['mean']], yerr=[[g['mean'] - g['low']],
                                                [g['high'] - g['mean']]],
                        fmt='o', color='black', capsize=6)
    ax.axhline(0, color='grey', lw=0.8)
    ax.set_xticks(range(len(names)), names)
    ax.set_title('goal difference per match (mean, 95% interval)')
    ax = axes[1]
    for p in summary['pairs']:
        run = p['running']
        if not run:
            continue
        n = [x[0] for x in run]
        line, = ax.plot(n, [x[1] for x in run],
                        label='%s - %s' % (p['a'], p['b']))
        ax.fill_between(n, [x[2] for x in run], [x[3] for x in run],
                        color=line.get_color(), alpha=0.2)
    # The first few pairs' intervals are wide enough to hide the rest.
    settled = [x for p in summary['pairs'] for x in p['running']
               if x[0] >= SETTLED_PAIRS]
    if settled:
        ax.set_ylim(min(x[2] for x in settled) - 0.5,
                    max(x[3] for x in settled) + 0.5)
    ax.axhline(0, color='grey', lw=0.8)
    ax.set_xlabel('seeds paired')
    ax.set_title('difference in goal difference, running 95% interval')
    if summary['pairs']:
        ax.legend()
    ax = axes[2]
    width = 0.8 / max(1, len(names))
    for i, name in enumerate(names):
        w = summary['arms'][name]['coach']['worn']
        means = [w[h]['mean'] or 0 for h in ('1', '2')]
        errors = [[(w[h]['mean'] - w[h]['low']) if w[h]['low'] is not None
                   else 0 for h in ('1', '2')],
                  [(w[h]['high'] - w[h]['mean']) if w[h]['low'] is not None
                   else 0 for h in ('1', '2')]]
        ax.bar([h + i * width for h in range(2)], means, width, yerr=errors,
               capsize=4, label=name)
    ax.set_xticks([h + 0.4 - width / 2 for h in range(2)],
                  ['first half', 'second half'])
    ax.set_title('worn-out own field player-cycles a match')
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)
    return 'tournament: picture in %s' % path

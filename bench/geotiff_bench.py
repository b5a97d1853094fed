#!/usr/bin/env python3
"""weaver on GeoTIFF series against the same series as BMP, as whole processes in one run.

  geotiff_bench.py WEAVER [--rounds N]

Copies the MapBiomas file (38 bands) and the New Guinea pair from the shared data into a
temporary folder, converts both to BMP series with the shared realseries.py, and times weaver
on each shape, rounds alternating so that a busy machine weighs on all alike; also
`gdal_translate -of ENVI` on the MapBiomas file (GDAL reading the file and nothing else), when it
is installed, and `gdalinfo --version` (GDAL loaded and started, nothing read: what any program
reading GeoTIFF through GDAL pays first). Prints the median processor seconds (user + system) and the ratios, and whether
the GeoTIFF and BMP runs wrote the same bytes. Asserts nothing.
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.join(HERE, '..', '..', 'shared')


def processor_seconds(command, folder):
    """Runs `command` in `folder` and returns its user + system seconds."""
    with open(os.devnull, 'wb') as quiet:
        process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=quiet,
                                   stderr=quiet)
        _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit('%s failed in %s' % (' '.join(command), folder))
    return usage.ru_utime + usage.ru_stime


def prepare(work):
    lorenco = os.path.join(SHARED, 'data', 'eprdados', 'lorenco_85a22.tif')
    motif = os.path.join(SHARED, 'data', 'motif')
    if not os.path.exists(lorenco):
        sys.exit('the shared data is not there: ' + lorenco)
    folders = {}
    for name in ('lorenco-tif', 'motif-tif'):
        folders[name] = os.path.join(work, name)
        os.mkdir(folders[name])
    shutil.copy(lorenco, folders['lorenco-tif'])
    for year in ('2001', '2015'):
        shutil.copy(os.path.join(motif, 'landcover%s.tif' % year), folders['motif-tif'])
    tool = os.path.join(SHARED, 'tools', 'realseries.py')
    for source, name in (('lorenco', 'lorenco-bmp'), ('motif', 'motif-bmp')):
        folders[name] = os.path.join(work, name)
        subprocess.run([sys.executable, tool, source, folders[name]], check=True,
                       stdout=subprocess.DEVNULL)
    return folders


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('weaver')
    parser.add_argument('--rounds', type=int, default=5)
    options = parser.parse_args()
    weaver = os.path.abspath(options.weaver)
    with tempfile.TemporaryDirectory() as work:
        folders = prepare(work)
        runs = {
            'lorenco GeoTIFF': ([weaver, 'lorenco_85a22.tif'], folders['lorenco-tif']),
            'lorenco BMP': ([weaver], folders['lorenco-bmp']),
            'New Guinea GeoTIFF': ([weaver, 'landcover2001.tif', 'landcover2015.tif'],
                                   folders['motif-tif']),
            'New Guinea BMP': ([weaver], folders['motif-bmp']),
        }
        if shutil.which('gdal_translate'):
            runs['lorenco gdal_translate -of ENVI'] = (
                ['gdal_translate', '-q', '-of', 'ENVI', 'lorenco_85a22.tif',
                 os.path.join(work, 'lorenco.envi')], folders['lorenco-tif'])
        if shutil.which('gdalinfo'):
            runs['GDAL started, nothing read'] = (['gdalinfo', '--version'], work)
        seconds = {name: [] for name in runs}
        for _ in range(options.rounds):
            for name, (command, folder) in runs.items():
                seconds[name].append(processor_seconds(command, folder))
        median = {name: statistics.median(values) for name, values in seconds.items()}
        for name in runs:
            print('%-32s %.3f s (%s)' % (name, median[name],
                                         ' '.join('%.2f' % s for s in seconds[name])))
        print('lorenco GeoTIFF / BMP:      %.2f' % (median['lorenco GeoTIFF'] /
                                                    median['lorenco BMP']))
        print('New Guinea GeoTIFF / BMP:   %.2f' % (median['New Guinea GeoTIFF'] /
                                                    median['New Guinea BMP']))
        if 'lorenco gdal_translate -of ENVI' in median:
            print('lorenco GeoTIFF / ENVI:     %.2f' % (median['lorenco GeoTIFF'] /
                                                    median['lorenco gdal_translate -of ENVI']))
        if 'GDAL started, nothing read' in median:
            print('GDAL started / lorenco BMP: %.2f' % (median['GDAL started, nothing read'] /
                                                    median['lorenco BMP']))
        same = [
            filecmp.cmp(os.path.join(folders['lorenco-tif'], 'lorenco_85a22.SequenceMap.dat'),
                        os.path.join(folders['lorenco-bmp'], 'SequenceMap.dat'), shallow=False),
            filecmp.cmp(os.path.join(folders['motif-tif'],
                                     'landcover2001..landcover2015.SequenceMap.dat'),
                        os.path.join(folders['motif-bmp'], 'SequenceMap.dat'), shallow=False),
        ]
        print('same bytes as BMP: lorenco %s, New Guinea %s' % tuple(same))


if __name__ == '__main__':
    main()

#!/usr/bin/python3
# Parses a data-system page with lxml's HTML parser, refusing any error, and
# prints what a reader sees as JSON: the declared character set, the link,
# the coupons with their leg rows, the guarantee column and the extended
# guarantee texts.
import json
import sys

from lxml import etree

data = open(sys.argv[1], 'rb').read()
parser = etree.HTMLParser(recover=False, encoding='iso-8859-1')
root = etree.fromstring(data, parser)

def text(el):
    return ''.join(el.itertext())

out = {
    'title': root.findtext('.//title'),
    'charset': root.xpath('string(//meta[@http-equiv="Content-Type"]/@content)'),
    'links': [[a.get('href'), text(a)] for a in root.iter('a')],
    'heading': [text(b) for b in root.xpath('//b[@class="rubrik"]')],
    'kostnad': [text(b) for b in root.xpath('//b[@class="namn"]')],
    'italics': [text(i) for i in root.iter('i')],
    'coupons': [],
    'couponRows': [len(tr.xpath('./td')) for tr in root.xpath('//table[tr/td/table[@class="kuponger"]]/tr[@valign="top"]')],
    'frame': [],
    'extended': [],
}
for t in root.xpath('//table[@class="kuponger"]'):
    legs = []
    for tr in t.xpath('./tr[not(@class) and not(@style)]')[1:]:
        cells = [text(td) for td in tr.xpath('./td')]
        legs.append([cells[0], cells[2], cells[4]])
    out['coupons'].append({'head': text(t.xpath('.//b')[0]), 'legs': legs})
frame = root.xpath('//table[contains(@style,"padding:3px")]')[0]
for tr in frame.xpath('./tr[not(@class)]'):
    cells = tr.xpath('./td[not(@class)]')
    out['frame'].append([text(td).replace('\xa0', ' ') for td in cells])
last = frame.xpath('./tr[@valign="top"]')[0]
# Each cell's lines, as the <br> elements and the line ends leave them.
out['extended'] = ['|'.join(l.strip() for l in text(td).replace('\xa0', ' ').splitlines() if l.strip())
                   for td in last.xpath('./td')]
out['brs'] = [len(td.xpath('./br')) for td in last.xpath('./td')]
json.dump(out, sys.stdout, ensure_ascii=False)

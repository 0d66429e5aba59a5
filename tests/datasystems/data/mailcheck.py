#!/usr/bin/python3
# Reads one message the local mail server stored with Python's strict mail
# policy and prints what a mail reader sees: a defect, a line over 78
# characters or an encoded word over 75 is printed as "FEL: ...".
import email
import json
import re
import sys
from email import policy

data = json.load(open(sys.argv[1], encoding='utf-8'))['data']
for line in data.splitlines():
    if len(line) > 78:
        print('FEL: rad', len(line), line[:40])
for word in re.findall(r'=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=', data):
    if len(word) > 75:
        print('FEL: kodat ord', len(word))
try:
    m = email.message_from_string(data, policy=policy.strict)
except Exception as e:
    print('FEL: tolkning', type(e).__name__, e)
    sys.exit(0)
for part in m.walk():
    for name, value in part.items():
        for d in getattr(value, 'defects', ()):
            print('FEL: rubrik', name, type(d).__name__)
    for d in part.defects:
        print('FEL: del', type(d).__name__)
print('subject', m['subject'])
print('to', m['to'])
mid = m['message-id']
print('message-id', 'ja' if mid and re.fullmatch(r'<[^<>@\s]+@[^<>@\s]+>', str(mid)) else 'nej')
for part in m.walk():
    if part.get_content_maintype() == 'multipart':
        continue
    body = part.get_content()
    if isinstance(body, bytes):
        body = body.decode('latin-1')
    print(part.get_content_type(), part.get_filename() or '-', body.strip())

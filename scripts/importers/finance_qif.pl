#!/usr/bin/perl
# finance_qif.pl FILE: the records of a QIF file as Finance::QIF reads them,
# one JSON object a line (texts decoded from UTF-8); its warnings go to
# standard error.
use strict;
use warnings;
use Encode qw(decode);
use Finance::QIF;
use JSON::PP;

my $qif = Finance::QIF->new(file => $ARGV[0], autodetect => 1);
my $json = JSON::PP->new->utf8->canonical;
while (my $record = $qif->next) {
    my %out = map { $_ => (ref $record->{$_} ? $record->{$_} : decode('UTF-8', $record->{$_})) }
              keys %$record;
    print $json->encode(\%out), "\n";
}
